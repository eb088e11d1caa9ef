#pragma once
// Serving the embedded web UI: request path → table key → decoded bytes, content type,
// policy for pages. The table is the only source; nothing is read from disk.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/app_context.h"
#include "shell/content_type.h"

namespace keph::shell {

struct AssetReply {
  int status = 200;
  std::string key;  // the key that answered; empty for "not found"
  ContentType type;
  std::vector<std::pair<std::string, std::string>> headers;  // beside Content-Type
  std::string body;
};

// Cut at the first "?" or "#", then percent-decode. Nothing when the encoding is broken.
std::optional<std::string> request_name(std::string_view request_path);

// The lookup order: name, name.html, name/index.html, /index.html. Empty when nothing fits.
std::string resolve_asset_key(const AssetTable& table, std::string_view request_path);

AssetReply serve_asset(const AssetTable& table, const SecurityConfig& security,
                       std::string_view request_path, std::string_view allow_origin);

}  // namespace keph::shell
