#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace keph::shell {

std::string base64_encode(std::string_view bytes);
// Standard alphabet with padding; anything else gives nothing.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace keph::shell
