/*
 * Reads a release manifest from JSON text and names the key under which the running build finds
 * its package. A missing version or platforms object fails the whole parse, while an incomplete
 * platform entry is merely left out. A caller therefore sees such an entry as an absent key in the
 * map.
 */
#include "updater/manifest.h"

#include <nlohmann/json.hpp>

namespace keph::updater {

namespace {
// A missing key and a value of another type both give nullopt, so a numeric "notes" counts as no
// notes.
std::optional<std::string> optional_text(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
}  // namespace

Result<Manifest> parse_manifest(std::string_view json_text) {
  // The false argument turns exceptions off: a syntax error yields a discarded value, tested on
  // the next line.
  const auto doc = nlohmann::json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return make_error("the update manifest is not a JSON object");
  Manifest m;
  auto version = optional_text(doc, "version");
  if (!version || version->empty()) return make_error("the update manifest has no version");
  m.version = *version;
  m.notes = optional_text(doc, "notes");
  m.pub_date = optional_text(doc, "pub_date");
  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return make_error("the update manifest has no platforms");
  for (const auto& [target, entry] : platforms->items()) {
    if (!entry.is_object()) continue;
    auto url = optional_text(entry, "url");
    auto signature = optional_text(entry, "signature");
    // Empty strings pass here, since only absence or a wrong type is refused.
    if (!url || !signature) continue;
    m.platforms[target] = PlatformPackage{*url, *signature};
  }
  return m;
}

std::string current_target() {
#if defined(_WIN32)
  const char* os = "windows";
#elif defined(__APPLE__)
  const char* os = "darwin";
#else
  const char* os = "linux";
#endif
#if defined(__x86_64__) || defined(_M_X64)
  const char* arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  const char* arch = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
  const char* arch = "i686";
#else
  const char* arch = "unknown";
#endif
  return std::string(os) + "-" + arch;
}

}  // namespace keph::updater
