/*
 * Decides when recovery starts and where it runs. The watchdog calls begin_desktop_recovery, which
 * first claims the phase in the application's DesktopRecoveryState and only then spawns the task
 * on the shell's runtime. KEPH_HAS_RECOVERY_TASK selects the task library's log writer and
 * watchdog; without it, plain local versions take their place.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "desktop_recovery/recovery.h"
#include "desktop_recovery/recovery_state.h"
#include "shell/task_runtime.h"

#ifdef KEPH_HAS_RECOVERY_TASK
#include "desktop_recovery/task/recovery_task.h"
#endif

namespace keph::desktop_recovery {

void log_recovery(std::string_view message) {
#ifdef KEPH_HAS_RECOVERY_TASK
  write_recovery_log_line(std::string(message));
#else
  const std::string line = "[desktop-recovery] " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
#endif
}

bool begin_desktop_recovery(shell::AppHandle app) {
  auto* state = app.state<DesktopRecoveryState>();
  // The claim comes last because it changes the phase: a caller that gets true here has to start
  // the task, as no later claim can succeed.
  if (state == nullptr || !claim_recovery(*state)) return false;
  app.runtime().spawn([app]() mutable { run_desktop_recovery(std::move(app)); });
  return true;
}

void run_startup_watchdog(shell::AppHandle app) {
#ifdef KEPH_HAS_RECOVERY_TASK
  // Calls the library's overload, which takes a callback, so this is no recursion.
  run_startup_watchdog([app] { begin_desktop_recovery(app); });
#else
  std::this_thread::sleep_for(std::chrono::seconds(15));
  begin_desktop_recovery(std::move(app));
#endif
}

}  // namespace keph::desktop_recovery
