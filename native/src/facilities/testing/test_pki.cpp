/*
 * Builds a throwaway certificate authority and a server certificate by running the openssl tool in
 * the given folder. The steps depend on each other: the authority's key and the server's signing
 * request must exist before the last command joins them.
 */
#include "testing/test_pki.h"

#include <stdexcept>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace keph::testing {

namespace {
// Runs without a shell, so arguments need no quoting; a non-zero exit becomes an exception
// carrying the tool's output.
void openssl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto r = run_command(argv);
  if (r.exit_code != 0) throw std::runtime_error("openssl failed: " + r.out);
}
}  // namespace

TestPki make_test_pki(const std::filesystem::path& dir) {
  TestPki pki{dir / "ca.pem", dir / "server.pem", dir / "server.key"};
  const auto ca_key = (dir / "ca.key").string();
  const auto csr = (dir / "server.csr").string();
  const auto ext = dir / "server.ext";
  // Clients match the address they dial against subjectAltName, so both loopback names are listed.
  write_text_file(ext,
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
  openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", ca_key,
           "-out", pki.ca_cert.string(), "-days", "2", "-subj", "/CN=Keph Test CA"});
  openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
           pki.server_key.string(), "-out", csr, "-subj", "/CN=127.0.0.1"});
  // Extensions come from the file given here, not from the request.
  openssl({"x509", "-req", "-in", csr, "-CA", pki.ca_cert.string(), "-CAkey", ca_key, "-CAcreateserial", "-out",
           pki.server_cert.string(), "-days", "2", "-extfile", ext.string()});
  return pki;
}

}  // namespace keph::testing
