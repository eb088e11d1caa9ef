#pragma once
#include <cstdint>
#include <vector>

namespace keph {
using Bytes = std::vector<std::uint8_t>;
}
