#pragma once
// The user's persistent cookies, one libcurl cookie line each. Session cookies (no expiry) end
// with the run, as in a browser, and are never written.
#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace keph::http {

std::vector<std::string> read_cookie_lines(const std::filesystem::path& file);
Result<void> write_cookie_lines(const std::filesystem::path& file, const std::vector<std::string>& lines);
bool is_persistent_cookie_line(const std::string& line);

}  // namespace keph::http
