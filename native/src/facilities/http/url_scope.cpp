/*
 * Decides whether a URL falls inside a list of configured patterns. A UrlScope splits its patterns
 * once, at construction, into scheme, host glob, port and path glob; a query is parsed by libcurl
 * into the same parts and must match one pattern in all four. Both sides lower-case the scheme and
 * host and fill in a missing port, which is why plain equality is enough for scheme and port.
 * Origin comparison goes through the same parser.
 */
#include "http/url_scope.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace keph::http {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

long default_port(const std::string& scheme) {
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  return 0;
}

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
// curl_url_get hands its string to the caller, so the destructor frees it on both return paths of
// part().
struct CurlText {
  char* p = nullptr;
  ~CurlText() { curl_free(p); }
};

std::optional<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  CurlText t;
  if (curl_url_get(u, which, &t.p, flags) != CURLUE_OK || !t.p) return std::nullopt;
  return std::string(t.p);
}

}  // namespace

std::optional<ParsedUrl> parse_url(std::string_view url) {
  // The length 5 is spelled out because the literal starts with a NUL and would otherwise give an
  // empty set. A NUL must also be refused before c_str() below, which would cut the text there.
  if (url.find_first_of(std::string_view("\0\r\n\t ", 5)) != std::string_view::npos) return std::nullopt;
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  const std::string text(url);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  if (part(u.get(), CURLUPART_USER) || part(u.get(), CURLUPART_PASSWORD)) return std::nullopt;
  ParsedUrl out;
  auto scheme = part(u.get(), CURLUPART_SCHEME);
  auto host = part(u.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  out.scheme = lower(*scheme);
  out.host = lower(*host);
  auto port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  out.port = port ? std::stol(*port) : default_port(out.scheme);
  out.path = part(u.get(), CURLUPART_PATH).value_or("/");
  if (out.path.empty()) out.path = "/";
  return out;
}

std::string origin_of(const ParsedUrl& url) {
  return url.scheme + "://" + url.host + ":" + std::to_string(url.port);
}

bool same_origin(std::string_view a, std::string_view b) {
  auto pa = parse_url(a);
  auto pb = parse_url(b);
  // Text that does not parse has no origin, so even two identical invalid strings compare as
  // false.
  return pa && pb && origin_of(*pa) == origin_of(*pb);
}

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matcher with one back-tracking point per kind of star.
  std::size_t p = 0, t = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  bool star_crosses = false;
  while (t < text.size()) {
    // Tested before the single star, or "**" would be read as two stars that both stop at '/'.
    if (p + 1 < pattern.size() && pattern[p] == '*' && pattern[p + 1] == '*') {
      star_p = p;
      star_t = t;
      star_crosses = true;
      p += 2;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star_p = p;
      star_t = t;
      star_crosses = false;
      p += 1;
    } else if (p < pattern.size() && ((pattern[p] == '?' && text[t] != '/') || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (star_p != std::string_view::npos && (star_crosses || text[star_t] != '/')) {
      // star_t marks the first character the star has not yet taken; matching resumes just after
      // it, with the pattern just after the star.
      t = ++star_t;
      p = star_p + (star_crosses ? 2 : 1);
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

UrlScope::UrlScope(const std::vector<std::string>& patterns) {
  for (const auto& raw : patterns) {
    const auto sep = raw.find("://");
    // An entry without "://" is dropped and so allows nothing.
    if (sep == std::string::npos) continue;
    Pattern p;
    p.scheme = lower(raw.substr(0, sep));
    std::string rest = raw.substr(sep + 3);
    const auto slash = rest.find('/');
    std::string hostport = lower(slash == std::string::npos ? rest : rest.substr(0, slash));
    p.path_glob = slash == std::string::npos ? "/**" : rest.substr(slash);
    const auto colon = hostport.rfind(':');
    if (colon != std::string::npos && hostport.find(']') == std::string::npos) {
      p.port = std::stol(hostport.substr(colon + 1));
      hostport.resize(colon);
    } else {
      p.port = default_port(p.scheme);
    }
    p.host_glob = hostport;
    patterns_.push_back(std::move(p));
  }
}

bool UrlScope::allows(std::string_view url) const {
  const auto parsed = parse_url(url);
  if (!parsed) return false;
  return std::any_of(patterns_.begin(), patterns_.end(), [&](const Pattern& p) {
    return p.scheme == parsed->scheme && p.port == parsed->port && glob_match(p.host_glob, parsed->host) &&
           glob_match(p.path_glob, parsed->path);
  });
}

}  // namespace keph::http
