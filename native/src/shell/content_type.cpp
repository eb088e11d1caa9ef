/*
 * Picks the content type of an asset, first by the extension of its key, then by its bytes. A hit
 * in the table settles it, so the bytes matter only when the extension is missing or not listed.
 * They then lead to HTML, plain text or a plain byte stream.
 */
#include "shell/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "shell/utf8.h"

namespace keph::shell {
namespace {

struct Known {
  // Lower case and without the dot, as extension_of returns it; an entry written otherwise would
  // never match.
  std::string_view extension;
  std::string_view mime;
  // Adds the UTF-8 charset to the header; the bare type stays without it.
  bool text;
};

constexpr std::array kKnown{
    Known{"html", "text/html", true},
    Known{"htm", "text/html", true},
    Known{"js", "text/javascript", true},
    Known{"mjs", "text/javascript", true},
    Known{"css", "text/css", true},
    Known{"json", "application/json", true},
    Known{"map", "application/json", true},
    Known{"webmanifest", "application/manifest+json", true},
    Known{"txt", "text/plain", true},
    Known{"xml", "application/xml", true},
    Known{"svg", "image/svg+xml", true},
    Known{"png", "image/png", false},
    Known{"jpg", "image/jpeg", false},
    Known{"jpeg", "image/jpeg", false},
    Known{"gif", "image/gif", false},
    Known{"webp", "image/webp", false},
    Known{"avif", "image/avif", false},
    Known{"ico", "image/vnd.microsoft.icon", false},
    Known{"woff2", "font/woff2", false},
    Known{"woff", "font/woff", false},
    Known{"ttf", "font/ttf", false},
    Known{"otf", "font/otf", false},
    Known{"eot", "application/vnd.ms-fontobject", false},
    Known{"wasm", "application/wasm", false},
    Known{"mp3", "audio/mpeg", false},
    Known{"mp4", "video/mp4", false},
    Known{"webm", "video/webm", false},
    Known{"pdf", "application/pdf", false},
};

// "img/LOGO.PNG" gives "png". In "v1.2/readme" the last dot lies before the last slash and belongs
// to a folder, so the result is empty.
std::string extension_of(std::string_view key) {
  const auto slash = key.rfind('/');
  const auto dot = key.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(key.substr(dot + 1));
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

ContentType make(std::string_view mime, bool text) {
  std::string header(mime);
  if (text) header += "; charset=utf-8";
  return {std::string(mime), std::move(header)};
}

}  // namespace

ContentType content_type_for(std::string_view key, std::string_view bytes) {
  const std::string ext = extension_of(key);
  for (const auto& known : kKnown) {
    if (known.extension == ext) return make(known.mime, known.text);
  }
  const auto first = bytes.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && bytes.substr(first, 1) == "<" && is_valid_utf8(bytes)) {
    // Leading white space is skipped first; 15 bytes are more than the longest prefix compared,
    // which has nine.
    const std::string_view head = bytes.substr(first, 15);
    if (head.starts_with("<!doctype") || head.starts_with("<!DOCTYPE") ||
        head.starts_with("<html")) {
      return make("text/html", true);
    }
  }
  // A zero byte is valid UTF-8, so it needs its own test to keep binary data from passing as text.
  if (is_valid_utf8(bytes) && bytes.find('\0') == std::string_view::npos) {
    return make("text/plain", true);
  }
  return make("application/octet-stream", false);
}

}  // namespace keph::shell
