/*
 * Rewrites request and response headers by fixed rules, with no state kept between calls. A page's
 * request is validated and stripped first; after a redirect, the next request is built from a copy
 * of the previous one, losing its body or session headers where the hop requires it. Header names
 * are compared in lower case throughout, because HTTP treats them as case-insensitive.
 */
#include "http/request_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "http/url_scope.h"

namespace keph::http {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, so the characters go through unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// HTTP's token syntax for methods and header names: a space, a colon or a control character fails,
// and so does an empty string.
bool is_token(std::string_view s) {
  if (s.empty()) return false;
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// An empty value passes; only characters that could end the header line or the string are refused.
bool is_header_value(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](unsigned char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool is_transport_header(const std::string& lower_name) {
  static constexpr std::array<std::string_view, 10> names = {
      "host", "content-length", "transfer-encoding", "connection", "keep-alive",
      "upgrade", "te", "trailer", "expect", "accept-encoding"};
  return std::find(names.begin(), names.end(), lower_name) != names.end();
}

// Lower-cases each name before the test, so predicates compare with lower-case names only.
void drop_headers(Headers& headers, bool (*predicate)(const std::string&)) {
  std::erase_if(headers, [&](const auto& h) { return predicate(lower(h.first)); });
}

}  // namespace

// The comparison is exact, so the name must already be in lower case: "Cookie" would not match.
bool is_session_header(const std::string& lower_name) {
  return lower_name == "x-ai-auth-token" || lower_name == "authorization" || lower_name == "cookie";
}

Result<Request> sanitize_request(Request request) {
  // Comes before the checks, so that "connect" is refused like "CONNECT".
  for (auto& c : request.method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!is_token(request.method)) return make_error("invalid HTTP method");
  if (request.method == "CONNECT" || request.method == "TRACE" || request.method == "TRACK") {
    return make_error("HTTP method " + request.method + " is not allowed");
  }
  for (const auto& [name, value] : request.headers) {
    if (!is_token(name)) return make_error("invalid header name");
    if (!is_header_value(value)) return make_error("invalid value for header " + name);
  }
  if (request.body && request.body_length) return make_error("a request body both inline and in pieces");
  // Runs after validation, so a malformed Host header is an error rather than silently dropped.
  drop_headers(request.headers, is_transport_header);
  if (request.method == "GET" || request.method == "HEAD") {
    request.body.reset();
    request.body_length.reset();
  }
  return request;
}

void drop_decoded_body_headers(Headers& headers) {
  // Needs its own pass, because a content-length may stand before the content-encoding that makes
  // it wrong. With no encoding, or "identity", the length still holds and stays.
  const bool encoded = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
    if (lower(h.first) != "content-encoding") return false;
    const auto value = lower(h.second);
    return !value.empty() && value != "identity";
  });
  if (!encoded) return;
  std::erase_if(headers, [](const auto& h) {
    const auto name = lower(h.first);
    return name == "content-encoding" || name == "content-length";
  });
}

bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Request follow_redirect(const Request& previous, long status, const std::string& next_url) {
  Request next = previous;
  next.url = next_url;
  // A HEAD stays a HEAD after a 303, and a PUT keeps its method and body after a 301 or 302.
  const bool to_get = (status == 303 && previous.method != "HEAD") ||
                      ((status == 301 || status == 302) && previous.method == "POST");
  if (to_get) {
    next.method = "GET";
    next.body.reset();
    next.body_length.reset();
    // These headers describe the body that was just dropped.
    std::erase_if(next.headers, [](const auto& h) {
      const auto n = lower(h.first);
      return n == "content-type" || n == "content-encoding" || n == "content-language" || n == "content-location";
    });
  }
  // Works on the copy, so headers dropped at one hop stay gone when the result is the start of the
  // next.
  if (!same_origin(previous.url, next_url)) drop_headers(next.headers, is_session_header);
  return next;
}

}  // namespace keph::http
