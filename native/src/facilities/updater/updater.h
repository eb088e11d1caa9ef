#pragma once
// The updater facility: reads the release manifest at the configured endpoint, compares its
// version with the running one, downloads the package of this platform to a private temporary
// file, verifies its minisign signature and only then installs it. All calls block; they run on
// worker threads.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"
#include "updater/download.h"
#include "updater/minisign.h"

namespace keph::updater {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // tried in order until one answers
  std::string public_key;              // the minisign public key file, Base64-encoded
  std::string current_version;
  std::string target;                  // manifest platform key; current_target() when empty
  std::filesystem::path installed_program;
  std::string windows_install_mode = "passive";
  TransportOptions transport;
};

struct Update {
  std::string version;
  std::string current_version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string target;
  std::string download_url;
  std::string signature;
};

// A downloaded package whose signature has been verified; its private folder goes with it.
class VerifiedPackage {
 public:
  VerifiedPackage(VerifiedPackage&&) noexcept;
  VerifiedPackage& operator=(VerifiedPackage&&) noexcept;
  ~VerifiedPackage();
  const std::filesystem::path& file() const { return file_; }

 private:
  friend class Updater;
  VerifiedPackage(std::filesystem::path folder, std::filesystem::path file);
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

class Updater {
 public:
  static Result<Updater> create(UpdaterConfig config);

  Result<std::optional<Update>> check() const;
  Result<VerifiedPackage> download(const Update& update, const DownloadEvents& events) const;
  // Linux: replaces the installed program and returns. Windows: starts the installer and ends the process.
  Result<void> install(const VerifiedPackage& package) const;
  Result<void> download_and_install(const Update& update, const DownloadEvents& events) const;

  const UpdaterConfig& config() const { return config_; }

 private:
  Updater(UpdaterConfig config, MinisignPublicKey key);
  UpdaterConfig config_;
  MinisignPublicKey key_;
};

}  // namespace keph::updater
