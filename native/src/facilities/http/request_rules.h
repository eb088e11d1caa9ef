#pragma once
// What the facility does to a page's request before it goes out, and to a request that follows
// a redirect.
#include <optional>
#include <string>

#include "http/http_types.h"
#include "support/result.h"

namespace keph::http {

// Checks the method and header syntax (no header may smuggle a line break) and drops the headers
// that the transport owns (Host, Content-Length, Accept-Encoding, ...).
Result<Request> sanitize_request(Request request);

bool is_redirect_status(long status);

// The request that follows a redirect with `status` to `next_url`: 303 (and 301/302 after a
// POST) turn into a GET without a body; a hop to another origin drops the session headers
// ("x-ai-auth-token", "authorization", "cookie"). A body sent in pieces keeps its declared
// length here; the client cannot send it twice and fails such a hop.
Request follow_redirect(const Request& previous, long status, const std::string& next_url);

bool is_session_header(const std::string& name);

// libcurl hands over a compressed body decoded, so the reply's "content-encoding" and its
// compressed "content-length" no longer describe what the page reads: both go.
void drop_decoded_body_headers(Headers& headers);

}  // namespace keph::http
