/*
 * Reads and writes cookies as tab-separated text lines, letting through only those with an expiry.
 * The same line test runs in both directions, so a session cookie is dropped whether it comes from
 * the file or from the caller. A file that cannot be opened reads as an empty list.
 */
#include "http/cookie_file.h"

#include <sys/stat.h>

#include <fstream>

#include "support/atomic_file.h"

namespace keph::http {

bool is_persistent_cookie_line(const std::string& line) {
  // domain, tail-match, path, secure, expires, name, value
  std::size_t start = 0;
  // Steps past four tabs to reach the fifth field: in "a.org, FALSE, /, TRUE, 0, id, x" with tabs
  // for commas, that is "0", a session cookie. The heading line has no tabs and fails here.
  for (int field = 0; field < 4; ++field) {
    start = line.find('\t', start);
    if (start == std::string::npos) return false;
    ++start;
  }
  const auto end = line.find('\t', start);
  if (end == std::string::npos) return false;
  const std::string expires = line.substr(start, end - start);
  return !expires.empty() && expires != "0";
}

std::vector<std::string> read_cookie_lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (is_persistent_cookie_line(line)) lines.push_back(line);
  }
  return lines;
}

Result<void> write_cookie_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::error_code ec;
  const auto folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return make_error("cannot create " + folder.string() + ": " + ec.message());
    ::chmod(folder.c_str(), 0700);
  }
  std::string text = "# Netscape HTTP Cookie File\n";
  for (const auto& line : lines) {
    if (is_persistent_cookie_line(line)) text += line + "\n";
  }
  return atomic_write_file(file, text.data(), text.size(), 0600);
}

}  // namespace keph::http
