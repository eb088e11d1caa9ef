#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "desktop_recovery/recovery.h"
#include "desktop_recovery/recovery_state.h"
#include "shell/task_runtime.h"

namespace keph::desktop_recovery {

void log_recovery(std::string_view message) {
  const std::string line = "[desktop-recovery] " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool begin_desktop_recovery(shell::AppHandle app) {
  auto* state = app.state<DesktopRecoveryState>();
  if (state == nullptr || !claim_recovery(*state)) return false;
  app.runtime().spawn([app]() mutable { run_desktop_recovery(std::move(app)); });
  return true;
}

void run_startup_watchdog(shell::AppHandle app) {
  std::this_thread::sleep_for(std::chrono::seconds(15));
  begin_desktop_recovery(std::move(app));
}

}  // namespace keph::desktop_recovery
