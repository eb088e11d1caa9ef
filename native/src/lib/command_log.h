#pragma once
// What the test build's command log may show of a call: secrets never reach it. Session tokens
// (the token store's values, credential headers) and request and response bodies (sign-in
// answers carry tokens, sign-in forms passwords) are replaced by a mark, bodies by their size.
#include <string_view>

#include <nlohmann/json.hpp>

namespace keph {

inline constexpr std::string_view kRedacted = "[redacted]";

nlohmann::json loggable_args(std::string_view command, const nlohmann::json& args);
nlohmann::json loggable_answer(std::string_view command, const nlohmann::json& value);

}  // namespace keph
