#pragma once
// The resolved command capability: which facility commands the page may call, from
// which window, and the scopes that travel with them. Generated from the capability file.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/scope.h"

namespace keph::shell {

struct CommandPermission {
  std::vector<std::string> windows;
  bool local_content_only = true;
};

struct CapabilityTable {
  std::map<std::string, CommandPermission, std::less<>> commands;
  std::map<std::string, CommandScope, std::less<>> scopes;  // by facility name
};

struct CapabilityDecision {
  bool allowed = false;
  std::string error;
  const CommandScope* scope = nullptr;  // the facility's scope; empty when it has none
};

// The facility name of "http.fetch" is "http"; a name without a dot has none.
std::string_view facility_of(std::string_view command);

CapabilityDecision check_capability(const CapabilityTable& table, std::string_view command,
                                    std::string_view window, bool local_content);

}  // namespace keph::shell
