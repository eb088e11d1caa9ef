#pragma once
#include <functional>
#include <optional>
#include <string>

namespace keph::desktop_recovery {

struct RecoveryPrompt {
  std::string message;
  std::string title;
};

// The raw value of an environment variable, nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Whether prompts are written in Chinese (the rule below).
bool prompts_in_chinese(const EnvironmentLookup& environment);
bool prompts_in_chinese();

// Chinese when the first of LC_ALL, LC_MESSAGES and LANG that is set (an empty value counts)
// and is valid UTF-8 begins with "zh" after lower-casing; English otherwise.
RecoveryPrompt recovery_prompt_text(const std::string& version, const EnvironmentLookup& environment);
RecoveryPrompt recovery_prompt_text(const std::string& version);

}  // namespace keph::desktop_recovery
