#pragma once
// The command channel's wire form: {id, name, args} in, {id, ok, result | error} out.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace keph::shell {

constexpr std::size_t kMaxMessageBytes = 8u << 20;
constexpr std::size_t kMaxCommandNameBytes = 256;
// The envelope is level 1 and its arguments level 2; no facility needs more than a few levels.
constexpr std::size_t kMaxNestingDepth = 64;

struct IpcRequest {
  nlohmann::json id;
  std::string name;
  nlohmann::json args;  // always an object
};

struct IpcParse {
  std::optional<IpcRequest> request;
  nlohmann::json id;  // null when the message carried no usable id
  std::string error;
};

IpcParse parse_ipc_message(std::string_view text);

std::string encode_ipc_ok(const nlohmann::json& id, const nlohmann::json& result);
std::string encode_ipc_error(const nlohmann::json& id, std::string_view message);

}  // namespace keph::shell
