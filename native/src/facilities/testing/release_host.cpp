/*
 * Builds a small release site for tests: a folder served over HTTPS, a minisign key pair, signed
 * packages and a JSON manifest that points to them. publish writes a package, signs it and passes
 * the signature to write_manifest, which can also be called alone with a chosen address and
 * signature. Keys and signatures come from the minisign program, and its failure throws with the
 * program's output.
 */
#include "testing/release_host.h"

#include <sys/stat.h>
#include <zip.h>

#include <stdexcept>

#include "support/base64.h"
#include "testing/child_process.h"

namespace keph::testing {
namespace fs = std::filesystem;

MinisignKeys make_minisign_keys(const fs::path& dir, const std::string& name) {
  MinisignKeys keys{dir / (name + ".pub"), dir / (name + ".key"), {}};
  // -W makes a secret key without a password, so that neither this call nor a later signing waits
  // for a prompt. -f replaces existing key files.
  const auto r = run_command({"minisign", "-G", "-W", "-f", "-p", keys.public_file.string(), "-s",
                              keys.secret_file.string()});
  if (r.exit_code != 0) throw std::runtime_error("minisign -G failed: " + r.out);
  const std::string text = read_text_file(keys.public_file);
  // Encodes the whole public key file, with its comment line, and not just the key.
  keys.public_base64 = base64_encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return keys;
}

std::string minisign_sign(const MinisignKeys& keys, const fs::path& file, bool legacy) {
  const fs::path sig = file.string() + ".minisig";
  std::vector<std::string> argv{"minisign", "-S", "-s", keys.secret_file.string(), "-m", file.string(), "-x",
                                sig.string()};
  if (legacy) argv.push_back("-l");
  const auto r = run_command(argv);
  if (r.exit_code != 0) throw std::runtime_error("minisign -S failed: " + r.out);
  return read_text_file(sig);
}

// The literal is split because E is a hex digit and would otherwise join the \x7f escape. The
// marker "v2" gives 4 + 1 + 2 + 1 = 8 bytes.
std::string fake_program(const std::string& marker) { return std::string("\x7f" "ELF", 4) + "\n" + marker + "\n"; }

// A name ending in "@link" makes a symbolic link: "app@link" with the content "/etc" becomes the
// link "app" to /etc. "@link" alone is too short for that and stays an ordinary file name.
void write_zip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int err = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& [raw_name, content] : entries) {
    const bool link = raw_name.size() > 5 && raw_name.ends_with("@link");
    const std::string name = link ? raw_name.substr(0, raw_name.size() - 5) : raw_name;
    // The 0 means libzip does not take over the buffer. It reads the bytes only in zip_close, so
    // the entries must stay alive until then.
    zip_source_t* source = zip_source_buffer_create(content.data(), content.size(), 0, nullptr);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A source belongs to the archive once it is added; only after a failure does the caller have
    // to free it.
    if (index < 0) {
      zip_source_free(source);
      throw std::runtime_error("zip_file_add failed for " + name);
    }
    // Unix file type and permissions sit in the upper 16 bits of the external attributes, hence
    // the shift.
    const zip_uint32_t mode = link ? (S_IFLNK | 0777) : (S_IFREG | 0755);
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
}

ReleaseHost::ReleaseHost() : dir_("keph-release"), root_(dir_.path() / "www") {
  fs::create_directories(root_);
  pki_ = make_test_pki(dir_.path());
  keys_ = make_minisign_keys(dir_.path(), "release");
  // Started last, because it needs the certificate files and the folder it serves.
  server_ = std::make_unique<LoopbackServer>(pki_, root_);
}

std::string ReleaseHost::publish(const std::string& manifest_name, const std::string& version,
                                 const std::string& package_name, const std::string& content, const std::string& target,
                                 bool legacy, const MinisignKeys* keys) {
  const fs::path package = root_ / package_name;
  write_text_file(package, content);
  // The package must be complete by now, since the signature covers its bytes. Passing other keys
  // gives a signature that does not match the host's own public key.
  const std::string signature = minisign_sign(keys ? *keys : keys_, package, legacy);
  write_manifest(manifest_name, version, target, url(package_name), signature);
  return signature;
}

void ReleaseHost::write_manifest(const std::string& manifest_name, const std::string& version, const std::string& target,
                                 const std::string& package_url, const std::string& signature) {
  // The signature file has several lines; as Base64 it fits into one JSON string. The other values
  // go in without escaping, so they must hold no quotes or backslashes.
  const std::string sig64 = base64_encode(reinterpret_cast<const std::uint8_t*>(signature.data()), signature.size());
  write_text_file(root_ / manifest_name,
                  "{\"version\":\"" + version + "\",\"notes\":\"Fixes\",\"pub_date\":\"2026-12-01T10:00:00Z\"," +
                      "\"platforms\":{\"" + target + "\":{\"url\":\"" + package_url + "\",\"signature\":\"" + sig64 +
                      "\"}}}");
}

}  // namespace keph::testing
