/*
 * Turns the page's text into a checked request, and answers back into text. parse_ipc_message
 * stops at the first failed check and returns its error without a request. The checks on size,
 * encoding and nesting come before the parser, so it only sees bounded input.
 */
#include "shell/ipc_message.h"

#include "shell/json_depth.h"
#include "shell/utf8.h"

namespace keph::shell {

IpcParse parse_ipc_message(std::string_view text) {
  IpcParse out;
  if (text.size() > kMaxMessageBytes) {
    out.error = "message too large";
    return out;
  }
  if (!is_valid_utf8(text)) {
    out.error = "message is not valid UTF-8";
    return out;
  }
  // Bounded before parsing, so no handler, log line or event copy ever recurses over page data.
  if (!json_nesting_within(text, kMaxNestingDepth)) {
    out.error = "message nested too deeply";
    return out;
  }
  // The false turns exceptions off; bad JSON comes back as a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    out.error = "message is not JSON";
    return out;
  }
  if (!doc.is_object()) {
    out.error = "message is not an object";
    return out;
  }
  const auto id = doc.find("id");
  // 7 passes; -7, 7.5 and "7" do not.
  if (id == doc.end() || !id->is_number_unsigned()) {
    out.error = "message has no id";
    return out;
  }
  // Stored before the remaining checks, so an error found later can still be matched to its call.
  out.id = *id;
  const auto name = doc.find("name");
  if (name == doc.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    out.error = "message has no command name";
    return out;
  }
  if (name->get_ref<const std::string&>().size() > kMaxCommandNameBytes) {
    out.error = "command name too long";
    return out;
  }
  nlohmann::json args = nlohmann::json::object();
  // Missing and null arguments both leave the empty object in place.
  if (const auto a = doc.find("args"); a != doc.end() && !a->is_null()) {
    if (!a->is_object()) {
      out.error = "command arguments must be an object";
      return out;
    }
    args = std::move(*a);
  }
  out.request = IpcRequest{out.id, name->get<std::string>(), std::move(args)};
  return out;
}

namespace {
std::string dump(const nlohmann::json& value) {
  // Invalid UTF-8 in a result is replaced by U+FFFD; the default handler would throw and the
  // answer would be lost.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::string encode_ipc_ok(const nlohmann::json& id, const nlohmann::json& result) {
  return dump(nlohmann::json{{"id", id}, {"ok", true}, {"result", result}});
}

std::string encode_ipc_error(const nlohmann::json& id, std::string_view message) {
  return dump(nlohmann::json{{"id", id}, {"ok", false}, {"error", std::string(message)}});
}

}  // namespace keph::shell
