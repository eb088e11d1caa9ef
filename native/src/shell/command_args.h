#pragma once
// Reading command arguments with the shell's one wording for a bad argument.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace keph::shell {

inline std::optional<std::string> string_arg(const nlohmann::json& args, std::string_view key) {
  const auto found = args.find(key);
  if (found == args.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

inline std::string arg_error(std::string_view command, std::string_view key,
                             std::string_view expected = "a string") {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: expected " + std::string(expected);
}

}  // namespace keph::shell
