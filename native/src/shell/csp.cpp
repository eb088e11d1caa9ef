/*
 * Prepares one page and the policy that belongs to it. complete_page swaps each placeholder in the
 * HTML for a nonce, gathers the nonces and script hashes as source expressions, and has
 * extend_policy write them into the configured policy. The two results must be served together,
 * since the nonces of one call match no other.
 */
#include "shell/csp.h"

#include <random>

#include "shell/base64.h"

namespace keph::shell {
namespace {

std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

void append_sources(std::string& directive, const std::vector<std::string>& sources) {
  for (const auto& source : sources) {
    directive += ' ';
    directive += source;
  }
}

}  // namespace

std::string draw_style_nonce() {
  std::random_device device;  // the kernel's generator on this platform
  std::string bytes(16, '\0');
  // Four draws of 32 bits fill the 16 bytes, low byte first; Base64 makes 24 characters of them.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const auto word = device();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<char>((word >> (8 * k)) & 0xff);
  }
  return base64_encode(bytes);
}

// With the style source 'nonce-x', "img-src *;; style-src 'self'" becomes "img-src *; style-src
// 'self' 'nonce-x'": empty parts vanish, and a directive the policy lacks is not added.
std::string extend_policy(std::string_view policy, const std::vector<std::string>& style_sources,
                          const std::vector<std::string>& script_sources) {
  std::string out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    const auto end = policy.find(';', start);
    const std::string_view part = trim(
        policy.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!part.empty()) {
      std::string directive(part);
      // Without a space find returns npos and substr takes the whole part, so a bare "style-src"
      // is recognised too.
      const std::string_view name = part.substr(0, part.find(' '));
      if (name == "style-src") append_sources(directive, style_sources);
      if (name == "script-src") append_sources(directive, script_sources);
      if (!out.empty()) out += "; ";
      out += directive;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

ServedPage complete_page(std::string html, const SecurityConfig& security,
                         std::string_view page_key) {
  std::vector<std::string> nonces;
  const std::string& token = security.style_nonce_placeholder;
  // An empty token would be found at every position, and the loop would insert nonces without end.
  if (!token.empty()) {
    for (auto at = html.find(token); at != std::string::npos; at = html.find(token, at)) {
      nonces.push_back(draw_style_nonce());
      html.replace(at, token.size(), nonces.back());
      // Steps over the nonce just written, so the search goes on in the rest of the page.
      at += nonces.back().size();
    }
  }
  std::vector<std::string> style_sources;
  style_sources.reserve(nonces.size());
  for (const auto& nonce : nonces) style_sources.push_back("'nonce-" + nonce + "'");
  std::vector<std::string> script_sources = security.script_hashes;
  // A page without an entry gets the shared script hashes alone.
  if (const auto inline_hashes = security.inline_hashes.find(std::string(page_key));
      inline_hashes != security.inline_hashes.end()) {
    script_sources.insert(script_sources.end(), inline_hashes->second.begin(),
                          inline_hashes->second.end());
  }
  return {std::move(html), extend_policy(security.csp, style_sources, script_sources)};
}

}  // namespace keph::shell
