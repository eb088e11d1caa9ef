/*
 * Drives an update from the query to the installed program. create validates the configuration,
 * check asks the endpoints for a newer version, download fetches and verifies the package, and
 * install hands it to the platform's installer. The downloaded file lives in a temporary folder
 * owned by a VerifiedPackage, which removes the folder when it is destroyed, so the package must
 * outlive the install call.
 */
#include "updater/updater.h"

#include <cstdlib>
#include <utility>

#include "updater/manifest.h"
#include "updater/package_install.h"
#include "updater/semver.h"

namespace keph::updater {
namespace fs = std::filesystem;

#if defined(_WIN32)
Result<void> start_windows_installer(const fs::path& package, const std::string& install_mode);
#endif

VerifiedPackage::VerifiedPackage(fs::path folder, fs::path file) : folder_(std::move(folder)), file_(std::move(file)) {}
// A moved-from path need not be empty, so exchange clears it explicitly; otherwise the old
// object's destructor would delete the folder the new one owns.
VerifiedPackage::VerifiedPackage(VerifiedPackage&& o) noexcept
    : folder_(std::exchange(o.folder_, {})), file_(std::exchange(o.file_, {})) {}
VerifiedPackage& VerifiedPackage::operator=(VerifiedPackage&& o) noexcept {
  if (this != &o) {
    std::error_code ec;
    // The folder held so far is removed before the new one is taken over. Failures go into ec and
    // are ignored.
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    folder_ = std::exchange(o.folder_, {});
    file_ = std::exchange(o.file_, {});
  }
  return *this;
}
VerifiedPackage::~VerifiedPackage() {
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

Updater::Updater(UpdaterConfig config, MinisignPublicKey key) : config_(std::move(config)), key_(key) {}

Result<Updater> Updater::create(UpdaterConfig config) {
  if (config.endpoints.empty()) return make_error("no update endpoint is configured");
  auto key = parse_public_key(config.public_key);
  if (!key) return make_error("the configured update public key is invalid");
  // check dereferences the parsed current version without testing it and relies on this line.
  if (!parse_semver(config.current_version)) return make_error("the running version is not a semantic version");
  if (config.target.empty()) config.target = current_target();
  return Updater(std::move(config), key.value());
}

Result<std::optional<Update>> Updater::check() const {
  std::string last_error = "no update endpoint answered";
  // Endpoints are tried in order. Only a failed request or a status outside 2xx moves on to the
  // next; a 204 or any manifest, even a malformed one, settles the result.
  for (const auto& endpoint : config_.endpoints) {
    auto response = fetch_document_response(endpoint, config_.transport);
    if (!response) {
      last_error = response.error().message;
      continue;
    }
    const long status = response.value().status;
    if (status == 204) return std::optional<Update>();  // the release host says: nothing newer
    if (status < 200 || status >= 300) {
      last_error = "the update endpoint answered with HTTP status " + std::to_string(status);
      continue;
    }
    auto manifest = parse_manifest(response.value().body);
    if (!manifest) return manifest.error();
    const auto remote = parse_semver(manifest.value().version);
    if (!remote) return make_error("the update manifest's version \"" + manifest.value().version + "\" is not valid");
    // An equal or older version counts as no update. This comes before the platform lookup, so a
    // missing package is an error only when the release is newer.
    if (compare_semver(*remote, *parse_semver(config_.current_version)) <= 0) return std::optional<Update>();
    const auto package = manifest.value().platforms.find(config_.target);
    if (package == manifest.value().platforms.end()) {
      return make_error("the update manifest has no package for the platform " + config_.target);
    }
    Update update;
    update.version = manifest.value().version;
    update.current_version = config_.current_version;
    update.notes = manifest.value().notes;
    update.date = manifest.value().pub_date;
    update.target = config_.target;
    update.download_url = package->second.url;
    update.signature = package->second.signature;
    return std::optional<Update>(std::move(update));
  }
  return make_error(last_error);
}

Result<VerifiedPackage> Updater::download(const Update& update, const DownloadEvents& events) const {
  // Parsing the signature first means a malformed one costs no folder and no download.
  auto signature = parse_signature(update.signature);
  if (!signature) return signature.error();
  std::string folder_template = (fs::temp_directory_path() / "keph-update-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a modifiable buffer. The
  // folder is accessible only to its owner.
  if (!::mkdtemp(folder_template.data())) return make_error("cannot create a folder for the download");
  const fs::path folder = folder_template;
  std::string name = fs::path(update.download_url).filename().string();
  // A URL ending in "keph.zip?x=1" gives the file name "keph.zip".
  const auto query = name.find_first_of("?#");
  if (query != std::string::npos) name.resize(query);
  // These names would point at the folder itself or its parent instead of a file within it.
  if (name.empty() || name == "." || name == "..") name = "package";
  VerifiedPackage package(folder, folder / name);  // removes the folder on every early return
  if (auto r = download_to_file(update.download_url, package.file(), config_.transport, events); !r) return r.error();
  // The package is returned only if this check passes; on failure its destructor removes the file
  // with the folder.
  if (auto r = verify_file(package.file(), signature.value(), key_); !r) return r.error();
  return package;
}

Result<void> Updater::install(const VerifiedPackage& package) const {
#if defined(_WIN32)
  return start_windows_installer(package.file(), config_.windows_install_mode);
#else
  return install_package(package.file(), config_.installed_program);
#endif
}

Result<void> Updater::download_and_install(const Update& update, const DownloadEvents& events) const {
  auto package = download(update, events);
  if (!package) return package.error();
  // The local package lasts until install has returned, and its folder is removed after that
  // whether or not the install worked.
  return install(package.value());
}

}  // namespace keph::updater
