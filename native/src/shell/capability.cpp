/*
 * Decides whether a window may run a command, and with which scope. A refusal carries a message
 * and a null scope; an approval has a scope pointer that is not null.
 */
#include "shell/capability.h"

#include <algorithm>

namespace keph::shell {
namespace {
// Static, so the pointer handed out stays valid. Other scope pointers refer into the table, which
// must outlive the decision.
const CommandScope kNoScope{};
}

std::string_view facility_of(std::string_view command) {
  // "fs.read" gives "fs"; a command without a dot gives an empty name.
  const auto dot = command.find('.');
  return dot == std::string_view::npos ? std::string_view{} : command.substr(0, dot);
}

CapabilityDecision check_capability(const CapabilityTable& table, std::string_view command,
                                    std::string_view window, bool local_content) {
  const auto entry = table.commands.find(command);
  if (entry == table.commands.end()) {
    return {false, "command " + std::string(command) + " not allowed", nullptr};
  }
  const auto& windows = entry->second.windows;
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
    return {false,
            "command " + std::string(command) + " not allowed on window " + std::string(window),
            nullptr};
  }
  if (entry->second.local_content_only && !local_content) {
    return {false, "command " + std::string(command) + " not allowed for remote content", nullptr};
  }
  const auto scope = table.scopes.find(facility_of(command));
  return {true, {}, scope == table.scopes.end() ? &kNoScope : &scope->second};
}

}  // namespace keph::shell
