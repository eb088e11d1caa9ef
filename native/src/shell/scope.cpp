/*
 * Decides whether a URL or a file path falls within the allow lists of a CommandScope. A URL is
 * taken apart by parse_url, then its scheme, host, port and path are compared with each pattern. A
 * file path and the folder a pattern names are both resolved on disk before they are compared.
 * Input that cannot be parsed or resolved matches nothing, so failure means refusal.
 */
#include "shell/scope.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace keph::shell {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || std::isalpha(static_cast<unsigned char>(s[0])) == 0) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
  });
}

// For other schemes a URL and a pattern that both lack a port compare as equal, nothing against
// nothing.
std::optional<int> default_port(std::string_view scheme) {
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  return std::nullopt;
}

// "*" matches any run of characters, "**" likewise; used for paths and host labels.
bool glob(std::string_view text, std::string_view pattern) {
  std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool host_matches(std::string_view host, std::string_view pattern) {
  if (pattern == "*") return !host.empty();
  // "*.keph.com" accepts "agents.keph.com" and "a.b.keph.com", but not "keph.com" itself. Keeping
  // the dot in the domain also shuts out "notkeph.com".
  if (pattern.starts_with("*.")) {
    const std::string_view domain = pattern.substr(1);  // ".keph.com"
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] != '.';
  }
  return host == pattern;
}

// Compares whole path components, so "/data2" is not below "/data": the relative path is
// "../data2". Both paths must already be normalized, since nothing is resolved here.
bool is_below(const std::filesystem::path& path, const std::filesystem::path& base) {
  const auto rel = path.lexically_relative(base);
  if (rel.empty() || rel == ".") return false;
  return *rel.begin() != "..";
}

// Looks at each component, so "/d/.git/config" is hidden by its folder when the base is "/d".
bool hidden_below(const std::filesystem::path& path, const std::filesystem::path& base) {
  for (const auto& part : path.lexically_relative(base)) {
    if (part.string().starts_with('.')) return true;
  }
  return false;
}

std::filesystem::path resolve(const std::filesystem::path& path);

// No root of a path scope may open the home folder or the whole disk.
bool usable_base(const std::filesystem::path& base) {
  if (base == base.root_path()) return false;
  const char* home = std::getenv("HOME");
  // Without an absolute HOME there is no home folder to compare with, and only the disk root is
  // refused.
  if (home == nullptr || home[0] != '/') return true;
  auto lexical = std::filesystem::path(home).lexically_normal();
  // lexically_normal keeps a trailing slash, and "/home/u/" would not equal the base "/home/u".
  if (!lexical.has_filename() && lexical != lexical.root_path()) lexical = lexical.parent_path();  // "/home/u/"
  // HOME may lead through a symbolic link, so it is checked as written and as resolved. With home
  // "/home/u", the base "/home" is refused because home lies below it.
  for (const auto& h : {lexical, resolve(home)}) {
    if (!h.empty() && (h == base || is_below(h, base))) return false;
  }
  return true;
}

// weakly_canonical accepts a path whose last parts do not exist yet, so a file about to be created
// can be judged. An error gives an empty path, which callers must test for.
std::filesystem::path resolve(const std::filesystem::path& path) {
  std::error_code ec;
  auto resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::filesystem::path{} : resolved;
}

}  // namespace

std::optional<ParsedUrl> parse_url(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) {
    return std::nullopt;
  }
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || !valid_scheme(url.substr(0, colon))) return std::nullopt;
  ParsedUrl out;
  out.scheme = lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (rest.starts_with("//")) {
    out.has_authority = true;
    rest.remove_prefix(2);
    const auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    if (authority.find('\\') != std::string_view::npos) return std::nullopt;
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 address holds colons of its own, so the port is looked for only after the bracket:
    // "[::1]:80" gives host "[::1]" and port 80.
    if (authority.starts_with('[')) {
      const auto close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      host = authority.substr(0, close + 1);
      authority.remove_prefix(close + 1);
      if (!authority.empty() && authority[0] != ':') return std::nullopt;
    } else if (const auto pc = authority.rfind(':'); pc != std::string_view::npos) {
      host = authority.substr(0, pc);
      authority.remove_prefix(pc);
    } else {
      authority = {};
    }
    if (authority.starts_with(':')) {
      const std::string_view digits = authority.substr(1);
      if (!digits.empty()) {
        // Five digits at most keep std::stoi from overflowing; 99999 still gets through and is
        // stopped by the range check.
        if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) {
              return std::isdigit(c) != 0;
            })) {
          return std::nullopt;
        }
        const int port = std::stoi(std::string(digits));
        if (port > 65535) return std::nullopt;
        out.port = port;
      }
    }
    if (host.empty()) return std::nullopt;
    out.host = lower(host);
    if (!out.port) out.port = default_port(out.scheme);
  }
  const auto cut = rest.find_first_of("?#");
  out.path = std::string(rest.substr(0, cut));
  return out;
}

bool url_matches_pattern(std::string_view url, std::string_view pattern) {
  const auto target = parse_url(url);
  if (!target) return false;
  const auto colon = pattern.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = lower(pattern.substr(0, colon));
  if (scheme != target->scheme) return false;
  std::string_view rest = pattern.substr(colon + 1);
  // For a pattern without "//", only a lone star after the scheme matches anything.
  if (!rest.starts_with("//")) return rest == "*";  // "mailto:*"
  if (!target->has_authority) return false;
  rest.remove_prefix(2);
  const auto slash = rest.find('/');
  std::string_view host_pattern = rest.substr(0, slash);
  const std::string_view path_pattern =
      slash == std::string_view::npos ? "/**" : rest.substr(slash);
  if (host_pattern == "*") return glob(target->path.empty() ? "/" : target->path, path_pattern);
  std::optional<int> port = default_port(scheme);
  if (const auto pc = host_pattern.rfind(':'); pc != std::string_view::npos) {
    port = std::stoi(std::string(host_pattern.substr(pc + 1)));
    host_pattern = host_pattern.substr(0, pc);
  }
  if (!host_matches(target->host, lower(host_pattern)) || target->port != port) return false;
  return glob(target->path.empty() ? "/" : target->path, path_pattern);
}

// An empty list allows nothing.
bool CommandScope::allows_url(std::string_view url) const {
  return std::any_of(urls.begin(), urls.end(),
                     [&](const std::string& pattern) { return url_matches_pattern(url, pattern); });
}

bool CommandScope::allows_path(const std::filesystem::path& path,
                               const PathVariables& variables) const {
  // A relative path would depend on the current directory.
  if (!path.is_absolute()) return false;
  const auto target = resolve(path);
  if (target.empty()) return false;
  for (const auto& pattern : paths) {
    const auto slash = pattern.find('/');
    const auto var = variables.find(pattern.substr(0, slash));
    // An unknown or empty variable skips only this pattern; a later one may still allow the path.
    if (var == variables.end() || var->second.empty()) continue;
    const std::string tail = slash == std::string::npos ? "" : pattern.substr(slash);
    const auto base = resolve(var->second);
    if (base.empty() || !usable_base(base) || hidden_below(target, base)) continue;
    // "/**/*" and "/**": anything below the folder; "/*": its own files only.
    if (tail == "/**/*" || tail == "/**") {
      if (is_below(target, base)) return true;
    } else if (tail == "/*") {
      if (is_below(target, base) && target.parent_path() == base) return true;
    } else if (tail.empty() && target == base) {
      return true;
    }
  }
  return false;
}

}  // namespace keph::shell
