#pragma once
// Allow lists that narrow what a permitted command may touch: URL patterns for the HTTP
// and opener facilities, path patterns for the file-system facility.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keph::shell {

struct ParsedUrl {
  std::string scheme;  // lower case
  bool has_authority = false;
  std::string host;  // lower case, without user information
  std::optional<int> port;
  std::string path;  // everything after the authority, query and fragment cut off
};

// A strict parse: control characters, spaces, backslashes in the authority and malformed
// ports give nothing rather than a guess, so a scope never judges a URL it misread.
std::optional<ParsedUrl> parse_url(std::string_view url);

// "$DOWNLOAD" → the user's Downloads folder, and so on; supplied by the platform.
using PathVariables = std::map<std::string, std::filesystem::path>;

struct CommandScope {
  std::vector<std::string> urls;
  std::vector<std::string> paths;

  bool allows_url(std::string_view url) const;
  // The path is resolved ("..", symbolic links) before it is compared, so a link or a
  // dot-dot that leads out of an allowed folder is refused. A folder that is, or holds, the
  // home folder ($HOME) or "/" allows nothing (a disabled XDG folder is the home folder), and
  // hidden names (".name") below an allowed folder are refused.
  bool allows_path(const std::filesystem::path& path, const PathVariables& variables) const;
};

bool url_matches_pattern(std::string_view url, std::string_view pattern);

}  // namespace keph::shell
