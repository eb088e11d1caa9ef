#pragma once
// Desktop recovery: when the page has not started, look for a newer version and, if the user
// agrees, install it and restart. Each failure writes one "[desktop-recovery] ..." line to the
// standard error stream; "no update" and "no" end the task silently.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop_recovery/task/recovery_prompt_text.h"
#include "support/result.h"

namespace keph::desktop_recovery {

// What the task needs of the updater facility.
class RecoveryUpdater {
 public:
  virtual ~RecoveryUpdater() = default;
  // The new version's text, or nothing when the running version is current.
  virtual Result<std::optional<std::string>> check() = 0;
  // Downloads, verifies and installs the update that check() found.
  virtual Result<void> download_and_install() = 0;
};

// What the task needs of the application.
class RecoveryHost {
 public:
  virtual ~RecoveryHost() = default;
  virtual Result<std::shared_ptr<RecoveryUpdater>> obtain_updater() = 0;
  // The dialog facility's blocking Yes/No message dialog without an owner window; true for Yes.
  // Called on a thread of its own, never the main thread.
  virtual bool show_recovery_prompt(const RecoveryPrompt& prompt) = 0;
  virtual void restart() = 0;
};

using RecoveryLog = std::function<void(const std::string& line)>;
void write_recovery_log_line(const std::string& line);  // standard error, one write per line

void run_desktop_recovery(RecoveryHost& host, const RecoveryLog& log = write_recovery_log_line);

// Body of the watchdog thread: sleeps, then asks for recovery (which the recovery state may refuse).
void run_startup_watchdog(const std::function<void()>& begin_desktop_recovery,
                          std::chrono::nanoseconds delay = std::chrono::seconds(15));

}  // namespace keph::desktop_recovery
