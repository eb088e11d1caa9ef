// The recovery task as the application starts it. The flow itself (check, prompt, install,
// restart) is the task library's; this file lends it the application's facilities.
#include <future>
#include <memory>
#include <string>

#include "desktop_recovery/recovery.h"
#include "shell/command_reply.h"
#include "shell/dialog_access.h"
#include "shell/facility.h"
#include "shell/updater_access.h"

#ifdef KEPH_HAS_RECOVERY_TASK
#include "desktop_recovery/task/recovery_task.h"
#endif

namespace keph::desktop_recovery {
namespace {

[[maybe_unused]] constexpr std::string_view kNoUpdater = "no updater is configured in this build";

// Facilities are looked up on the main thread, where they are registered.
template <typename Access>
Access* find_access(const shell::AppHandle& app, std::string_view facility) {
  // Shared between this function and the closure, which also makes the closure copyable; a bare
  // promise can only be moved.
  auto found = std::make_shared<std::promise<Access*>>();
  auto answer = found->get_future();
  app.dispatch([app, found, name = std::string(facility)] {
    // Gives null both when the facility is not registered and when it does not implement Access,
    // so callers have one case to check.
    found->set_value(dynamic_cast<Access*>(app.facility(name)));
  });
  // Blocks until the main thread has run the closure, so this belongs on another thread, such as
  // the runtime that carries the recovery task.
  return answer.get();
}

#ifdef KEPH_HAS_RECOVERY_TASK

// Turns the exceptions of UpdaterAccess into the error results that the recovery flow expects.
// check must come before download_and_install, because it stores the update to be installed.
class UpdaterBridge final : public RecoveryUpdater {
 public:
  explicit UpdaterBridge(shell::UpdaterAccess& updater) : updater_(updater) {}

  Result<std::optional<std::string>> check() override {
    try {
      // Replaced on each check, so a later check that finds nothing also clears an earlier find.
      found_ = updater_.check_for_update();
    } catch (const std::exception& error) {
      return make_error(error.what());
    }
    return found_ ? std::optional<std::string>(found_->version) : std::nullopt;
  }

  Result<void> download_and_install() override {
    if (!found_) return make_error("no update was found to install");
    try {
      updater_.download_and_install(*found_);
    } catch (const std::exception& error) {
      return make_error(error.what());
    }
    return {};
  }

 private:
  // Not owned: the facility has to outlive this bridge.
  shell::UpdaterAccess& updater_;
  std::optional<shell::AvailableUpdate> found_;
};

class AppRecoveryHost final : public RecoveryHost {
 public:
  explicit AppRecoveryHost(shell::AppHandle app) : app_(std::move(app)) {}

  Result<std::shared_ptr<RecoveryUpdater>> obtain_updater() override {
    auto* updater = find_access<shell::UpdaterAccess>(app_, "updater");
    if (updater == nullptr) return make_error(std::string(kNoUpdater));
    return std::shared_ptr<RecoveryUpdater>(std::make_shared<UpdaterBridge>(*updater));
  }

  bool show_recovery_prompt(const RecoveryPrompt& prompt) override {
    auto* dialog = find_access<shell::MessageDialogAccess>(app_, "dialog");
    // Throws because the bool result has no room for an error; returning false would look like the
    // user answering no.
    if (dialog == nullptr) throw std::runtime_error("no dialog facility in this build");
    return dialog->ask_yes_no(prompt.title, prompt.message);
  }

  void restart() override {
    // Returns without waiting for the restart. The closure takes its own copy of the handle, so it
    // does not depend on this host, which lives on the stack of run_desktop_recovery.
    app_.dispatch([app = app_] {
      shell::Facility* process = app.facility("process");
      if (process == nullptr) {
        log_recovery("failed to restart: no process facility in this build");
        return;
      }
      // Static, so both objects stay valid after this closure has returned.
      static const nlohmann::json kNoArgs = nlohmann::json::object();
      static const shell::CommandScope kNoScope{};
      // The reply goes to an empty callback, so a result or error from the restart command is
      // dropped here.
      process->invoke(shell::Invocation{"restart", kNoArgs, "main", kNoScope, app},
                      shell::CommandReply(nullptr, [](const std::string&) {}));
    });
  }

 private:
  shell::AppHandle app_;
};

#endif

}  // namespace

void run_desktop_recovery(shell::AppHandle app) {
#ifdef KEPH_HAS_RECOVERY_TASK
  AppRecoveryHost host(std::move(app));
  // Picks the library's overload for a RecoveryHost. The host is a local object passed by
  // reference, so it is gone once this call returns.
  run_desktop_recovery(host);
#else
  (void)app;
  log_recovery("failed to initialize updater: " + std::string(kNoUpdater));
#endif
}

}  // namespace keph::desktop_recovery
