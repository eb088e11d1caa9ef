#pragma once
// Bytes travel as standard Base64 (with padding) inside the JSON of the command channel.
#include <optional>
#include <string>
#include <string_view>

#include "support/bytes.h"

namespace keph {

std::string base64_encode(const std::uint8_t* data, std::size_t size);
inline std::string base64_encode(const Bytes& bytes) { return base64_encode(bytes.data(), bytes.size()); }
// Ignores ASCII white space (keys and signatures are often wrapped); nullopt on anything else invalid.
std::optional<Bytes> base64_decode(std::string_view text);

}  // namespace keph
