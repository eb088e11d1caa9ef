#pragma once
// Reading and writing the values of facility commands (JSON from the command channel). Header
// only: used by the facilities' shell adapters, which link the shell (and so nlohmann::json).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/base64.h"
#include "support/bytes.h"

namespace keph::facilities {

inline std::optional<std::uint32_t> handle_arg(const nlohmann::json& args, std::string_view key) {
  const auto found = args.find(key);
  if (found == args.end() || !found->is_number_unsigned()) return std::nullopt;
  const auto value = found->get<std::uint64_t>();
  if (value == 0 || value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

inline bool bool_option(const nlohmann::json& options, std::string_view key, bool fallback = false) {
  if (!options.is_object()) return fallback;
  const auto found = options.find(key);
  return found != options.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

// Bytes travel as Base64 text; a missing value or null is no bytes.
inline std::optional<Bytes> bytes_arg(const nlohmann::json& args, std::string_view key) {
  const auto found = args.find(key);
  if (found == args.end() || found->is_null()) return Bytes{};
  if (!found->is_string()) return std::nullopt;
  auto decoded = shell::base64_decode(found->get_ref<const std::string&>());
  if (!decoded) return std::nullopt;
  return Bytes(decoded->begin(), decoded->end());
}

inline std::string to_base64(const Bytes& bytes) {
  return shell::base64_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace keph::facilities
