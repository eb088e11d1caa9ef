#pragma once
// The opener facility: hands URLs to the system's default handler. Only "mailto:", "tel:",
// "http:" and "https:" URLs are ever opened.
#include <string>
#include <string_view>

#include "support/result.h"

namespace keph::opener {

bool url_in_open_scope(std::string_view url);
Result<void> open_url(const std::string& url);

// Injected into the page at document start, after the command bridge: opens "_blank" links and
// Ctrl- or Shift-clicked links with the system handler (see the script for the exact rule).
const std::string& click_takeover_script();

}  // namespace keph::opener
