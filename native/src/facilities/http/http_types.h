#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"

namespace keph::http {

using Headers = std::vector<std::pair<std::string, std::string>>;
// Handles the page holds: one per request, one per response body.
using ResourceId = std::uint32_t;

struct Request {
  std::string method;
  std::string url;
  Headers headers;
  std::optional<Bytes> body;
  // A body that the page sends in pieces after fetch() (fetch_write_body): its length in bytes,
  // declared up front. Never together with `body`.
  std::optional<std::uint64_t> body_length = std::nullopt;
};

struct ResponseHead {
  int status = 0;
  std::string status_text;
  std::string url;  // after redirects
  Headers headers;
  ResourceId body_rid = 0;
};

// One piece of a response body; `end` marks the piece after the last data (its data is empty).
struct BodyPiece {
  Bytes data;
  bool end = false;
};

struct HttpConfig {
  // Allow list, each "scheme://host[:port]/path-glob" ("*" within one segment, "**" across).
  std::vector<std::string> url_scope;
  // Persistent cookies of the user (mode 0600); empty keeps cookies for the run only.
  std::filesystem::path cookie_file;
  // Extra trust anchor, only from a test deployment.
  std::optional<std::filesystem::path> ca_bundle;
  std::string user_agent = "keph-agent-ridor";
  // The system's proxy for a URL: a proxy URL, "" for a direct connection, or nothing to leave
  // the choice to libcurl (which reads http_proxy, https_proxy and no_proxy). Asked once per
  // origin, on the transfer thread.
  std::function<std::optional<std::string>(const std::string& url)> proxy_for = {};
  std::size_t max_piece_bytes = 512 * 1024;
  // Received bytes the page has not read yet; beyond this the transfer pauses.
  std::size_t max_queued_bytes = 1024 * 1024;
  // Request bodies sent in pieces: the largest piece, the pieces held per request, the largest
  // declared body, and the piece bytes held for all requests together.
  std::size_t max_upload_piece_bytes = 1024 * 1024;
  std::size_t max_upload_queued_pieces = 3;
  std::uint64_t max_upload_bytes = std::uint64_t{4} << 30;
  std::size_t max_upload_queued_total = 64 * 1024 * 1024;
  // A body whose pieces stop coming (or stop being sent) for this long fails its request, so a
  // page that went away mid-upload (a reload) does not keep a connection and its pieces.
  std::chrono::milliseconds upload_stall_timeout{120'000};
  long connect_timeout_seconds = 30;
  int max_redirects = 10;
};

}  // namespace keph::http
