#pragma once
// Completes the configured content security policy for one served page: a fresh style
// nonce for every placeholder in the page, and the script hashes.
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_context.h"

namespace keph::shell {

struct ServedPage {
  std::string html;
  std::string policy;
};

// 128 random bits, Base64: a value the page cannot predict.
std::string draw_style_nonce();

ServedPage complete_page(std::string html, const SecurityConfig& security,
                         std::string_view page_key);

// Adds sources to the named directives of a policy and writes it back.
std::string extend_policy(std::string_view policy, const std::vector<std::string>& style_sources,
                          const std::vector<std::string>& script_sources);

}  // namespace keph::shell
