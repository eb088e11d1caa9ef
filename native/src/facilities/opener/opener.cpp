/*
 * Checks a URL against a short list of schemes and, if it passes, asks GIO to launch the desktop's
 * default handler for it. open_url repeats the check itself, so a caller cannot skip it by going
 * there directly.
 */
#include "opener/opener.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace keph::opener {
namespace {

struct ErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};

// Returns the scheme in lower case, or an empty string when there is no well-formed one; the empty
// result matches no allowed entry.
std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (auto& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

}  // namespace

bool url_in_open_scope(std::string_view url) {
  // The unsigned parameter keeps UTF-8 bytes from 0x80 up from turning negative and counting as
  // control characters.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) return false;
  static constexpr std::array<std::string_view, 4> allowed = {"mailto", "tel", "http", "https"};
  const std::string scheme = scheme_of(url);
  if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) return false;
  if (scheme == "http" || scheme == "https") {
    // A web address must name a host; "http:foo" is not one.
    std::unique_ptr<GError, ErrorDeleter> error;
    GError* raw = nullptr;
    GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, &raw);
    error.reset(raw);
    if (!uri) return false;
    const char* host = g_uri_get_host(uri);
    // "https:nohost" parses but has no host, so it is refused here.
    const bool ok = host && *host;
    g_uri_unref(uri);
    return ok;
  }
  return true;
}

Result<void> open_url(const std::string& url) {
  if (!url_in_open_scope(url)) return make_error("url not allowed on the configured scope: " + url);
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) {
    // A failed launch leaves the GError to the caller; the pointer frees it once the message has
    // been copied.
    std::unique_ptr<GError, ErrorDeleter> error(raw);
    return make_error("cannot open " + url + ": " + (error ? error->message : "no handler"));
  }
  return {};
}

}  // namespace keph::opener
