/*
 * Produces the printable form of a command's arguments and answer. Both public functions pick
 * their rule by command name and edit a copy: credentials become the fixed mark, body text becomes
 * the mark plus its length, and a command without a rule passes unchanged. The observer in
 * install_test_hooks calls them for the lines it prints.
 */
#include "lib/command_log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace keph {
namespace {

bool credential_header(std::string name) {
  // Lowering first lets "X-AI-Auth-Token" match the mark "token". The lambda takes unsigned char
  // because std::tolower is undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::string_view, 5> marks = {"token", "auth", "cookie", "secret",
                                                            "password"};
  return std::any_of(marks.begin(), marks.end(),
                     [&](std::string_view mark) { return name.find(mark) != std::string::npos; });
}

// Headers travel as [[name, value], ...] in both directions.
void redact_headers(nlohmann::json& headers) {
  if (!headers.is_array()) return;
  for (auto& pair : headers) {
    // The shape is tested before pair[0] is read as text, so an entry of another shape stays as it
    // is instead of throwing.
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() &&
        credential_header(pair[0].get<std::string>())) {
      pair[1] = kRedacted;
    }
  }
}

nlohmann::json body_size(const nlohmann::json& body) {
  // Null and other non-strings stay visible. A string of 16 characters becomes "[redacted] 16
  // Base64 characters", which counts the encoded text, not the decoded bytes.
  if (!body.is_string()) return body;
  return std::string(kRedacted) + " " + std::to_string(body.get_ref<const std::string&>().size()) +
         " Base64 characters";
}

}  // namespace

nlohmann::json loggable_args(std::string_view command, const nlohmann::json& args) {
  if (!args.is_object()) return args;
  nlohmann::json out = args;
  if (command == "token_store_set" && out.contains("token")) out["token"] = kRedacted;
  if (command == "http.fetch") {
    if (const auto headers = out.find("headers"); headers != out.end()) redact_headers(*headers);
    if (const auto body = out.find("body"); body != out.end()) *body = body_size(*body);
  }
  // Pieces of an uploaded body and of a written file carry the user's data.
  if (command == "http.fetch_write_body" || command == "fs.write" || command == "fs.write_file") {
    if (const auto data = out.find("data"); data != out.end()) *data = body_size(*data);
  }
  return out;
}

nlohmann::json loggable_answer(std::string_view command, const nlohmann::json& value) {
  if (command == "token_store_get" && value.is_string()) return kRedacted;
  if (command == "http.fetch_read_body") return body_size(value);
  if (command == "http.fetch_send" && value.is_object() && value.contains("headers")) {
    nlohmann::json out = value;
    redact_headers(out["headers"]);
    return out;
  }
  return value;
}

}  // namespace keph
