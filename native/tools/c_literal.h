// Shared by the build-time generators: text written into generated C++ as a string literal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Quotes, backslashes, control and non-ASCII bytes become escapes, and '?' too, so no
// trigraph can form; octal escapes keep every byte as it was.
inline std::string c_string_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
