/*
 * Turns a request path into a reply from the embedded table. serve_asset gets a key from
 * resolve_asset_key, which decodes the path through request_name and tries a few candidate keys;
 * the bytes are then read and given a type, and pages also get their policy. Unknown or malformed
 * paths end at the host page, so an application route such as "/login" still loads the UI.
 */
#include "shell/asset_protocol.h"

#include "shell/csp.h"

namespace keph::shell {
namespace {

constexpr std::string_view kHostPage = "/index.html";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decoded name that could mean something outside the table's key space goes straight
// to the host page: no candidate key is even formed from it.
bool is_suspicious(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return true;
  }
  // Compares whole segments: "a..b" passes, "a/../b" is caught.
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto end = name.find('/', start);
    const auto segment =
        name.substr(start, end == std::string_view::npos ? name.npos : end - start);
    if (segment == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::optional<std::string> request_name(std::string_view request_path) {
  // The cut comes before decoding, so an encoded "%3F" stays part of the name.
  const std::string_view raw = request_path.substr(0, request_path.find_first_of("?#"));
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out += raw[i];
      continue;
    }
    // Both digits must lie inside raw: in "/%4" the percent sign is at 1, and 1 + 2 reaches the
    // size of 3.
    if (i + 2 >= raw.size()) return std::nullopt;
    const int hi = hex_value(raw[i + 1]);
    const int lo = hex_value(raw[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string resolve_asset_key(const AssetTable& table, std::string_view request_path) {
  const auto decoded = request_name(request_path);
  const auto fallback = [&]() -> std::string {
    return table.contains(kHostPage) ? std::string(kHostPage) : std::string{};
  };
  // The check sees the decoded name, so "%2e%2e" counts as "..".
  if (!decoded || is_suspicious(*decoded)) return fallback();
  std::string_view name = *decoded;
  while (name.starts_with('/')) name.remove_prefix(1);
  if (name.empty()) return fallback();
  std::string key(1, '/');
  key.append(name);
  if (table.contains(key)) return key;
  if (const std::string html = key + ".html"; table.contains(html)) return html;
  // "/docs/" becomes "/docs", which gives "/docs/index.html" without a double slash.
  std::string dir = key;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (const std::string index = dir + "/index.html"; table.contains(index)) return index;
  return fallback();
}

AssetReply serve_asset(const AssetTable& table, const SecurityConfig& security,
                       std::string_view request_path, std::string_view allow_origin) {
  AssetReply reply;
  reply.headers.emplace_back("Access-Control-Allow-Origin", std::string(allow_origin));
  reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
  reply.key = resolve_asset_key(table, request_path);
  std::optional<std::string> bytes;
  if (!reply.key.empty()) bytes = table.read(reply.key);
  if (!bytes) {
    // A key without bytes means that the entry exists but did not decode. The status must be
    // chosen before the key is cleared.
    reply.status = reply.key.empty() ? 404 : 500;
    reply.key.clear();
    reply.type = {"text/plain", "text/plain; charset=utf-8"};
    reply.body = reply.status == 404 ? "not found" : "damaged asset";
    return reply;
  }
  reply.type = content_type_for(reply.key, *bytes);
  if (reply.key.ends_with(".html")) {
    // The HTML and its policy share one fresh nonce, so both must come from the same call.
    ServedPage page = complete_page(std::move(*bytes), security, reply.key);
    reply.headers.emplace_back("Content-Security-Policy", std::move(page.policy));
    reply.body = std::move(page.html);
  } else {
    reply.body = std::move(*bytes);
  }
  return reply;
}

}  // namespace keph::shell
