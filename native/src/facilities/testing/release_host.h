#pragma once
// A release host for update tests: a minisign key pair made with the `minisign` tool, packages
// signed by that tool, manifests, and the loopback HTTPS server that serves them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/loopback_server.h"
#include "testing/temp_dir.h"

namespace keph::testing {

struct MinisignKeys {
  std::filesystem::path public_file;
  std::filesystem::path secret_file;
  std::string public_base64;  // the public key file as the deployment carries it
};

MinisignKeys make_minisign_keys(const std::filesystem::path& dir, const std::string& name);
// Signs with the tool (prehashed by default, legacy with `legacy`); returns the .minisig text.
std::string minisign_sign(const MinisignKeys& keys, const std::filesystem::path& file, bool legacy = false);

// A fake program: ELF magic followed by a marker, so the installer takes it for an executable.
std::string fake_program(const std::string& marker);

// A ZIP archive of name → content; names ending in "@link" are stored as symbolic links to the content.
void write_zip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries);

class ReleaseHost {
 public:
  ReleaseHost();
  const TestPki& pki() const { return pki_; }
  const MinisignKeys& keys() const { return keys_; }
  const std::filesystem::path& root() const { return root_; }
  std::string url(const std::string& name) const { return server_->url() + "/files/" + name; }
  // Writes `content` as a package and a manifest naming it, signed with `keys` (default: the host's).
  std::string publish(const std::string& manifest_name, const std::string& version, const std::string& package_name,
                      const std::string& content, const std::string& target, bool legacy = false,
                      const MinisignKeys* keys = nullptr);
  void write_manifest(const std::string& manifest_name, const std::string& version, const std::string& target,
                      const std::string& package_url, const std::string& signature);
  TempDir& dir() { return dir_; }

 private:
  TempDir dir_;
  std::filesystem::path root_;
  TestPki pki_;
  MinisignKeys keys_;
  std::unique_ptr<LoopbackServer> server_;
};

}  // namespace keph::testing
