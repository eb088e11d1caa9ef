#pragma once
// The release manifest: {version, notes, pub_date, platforms: {target: {url, signature}}}.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace keph::updater {

struct PlatformPackage {
  std::string url;
  std::string signature;
};

struct Manifest {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::map<std::string, PlatformPackage> platforms;
};

Result<Manifest> parse_manifest(std::string_view json_text);

// The manifest key of the platform this program was built for, e.g. "linux-x86_64".
std::string current_target();

}  // namespace keph::updater
