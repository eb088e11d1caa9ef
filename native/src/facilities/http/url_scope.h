#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keph::http {

struct ParsedUrl {
  std::string scheme;  // lower case
  std::string host;    // lower case
  long port = 0;       // explicit or the scheme's default
  std::string path;    // at least "/"
};

// nullopt for text that is not an absolute URL, or that carries user information (which could
// make a host pattern match a different host than the one connected to).
std::optional<ParsedUrl> parse_url(std::string_view url);
std::string origin_of(const ParsedUrl& url);
bool same_origin(std::string_view a, std::string_view b);

class UrlScope {
 public:
  explicit UrlScope(const std::vector<std::string>& patterns);
  bool allows(std::string_view url) const;

 private:
  struct Pattern {
    std::string scheme;
    std::string host_glob;
    long port = 0;
    std::string path_glob;
  };
  std::vector<Pattern> patterns_;
};

// "*" matches within one segment (no '/'), "**" matches anything, "?" one character.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace keph::http
