#pragma once
// Entry points of desktop recovery: the one gate (begin_desktop_recovery), the start-up
// watchdog and the recovery task as the application starts it.
#include <string_view>

#include "shell/app_handle.h"

namespace keph::desktop_recovery {

// Starts the recovery task on the shell's runtime when the phase allows it; true when
// this call started it.
bool begin_desktop_recovery(shell::AppHandle app);

// Body of the watchdog thread: 15 s after setup, try to begin recovery.
void run_startup_watchdog(shell::AppHandle app);

// Runs on the shell's runtime: the recovery flow with this application's updater, dialog
// and restart.
void run_desktop_recovery(shell::AppHandle app);

// One line on standard error: "[desktop-recovery] " + message.
void log_recovery(std::string_view message);

}  // namespace keph::desktop_recovery
