#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keph::updater {

// A semantic version; a leading "v" is accepted, build metadata is ignored for ordering.
struct SemVer {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;
};

std::optional<SemVer> parse_semver(std::string_view text);
// <0, 0, >0 as a is lower than, equal to or higher than b (pre-releases below their release).
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace keph::updater
