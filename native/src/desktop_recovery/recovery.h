#pragma once
// Entry points of desktop recovery: the one gate (begin_desktop_recovery), the start-up
// watchdog, the recovery task and its prompt text.
#include <string>
#include <string_view>

#include "shell/app_handle.h"

namespace keph::desktop_recovery {

// Starts the recovery task on the shell's runtime when the phase allows it; true when
// this call started it.
bool begin_desktop_recovery(shell::AppHandle app);

// Body of the watchdog thread: 15 s after setup, try to begin recovery.
void run_startup_watchdog(shell::AppHandle app);

void run_desktop_recovery(shell::AppHandle app);

struct RecoveryPrompt {
  std::string message;
  std::string title;
};
// Chinese when the first set of LC_ALL, LC_MESSAGES, LANG starts with "zh", else English.
RecoveryPrompt recovery_prompt_text(std::string_view version);

// One line on standard error: "[desktop-recovery] " + message.
void log_recovery(std::string_view message);

}  // namespace keph::desktop_recovery
