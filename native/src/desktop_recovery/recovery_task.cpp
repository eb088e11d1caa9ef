#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>

#include "desktop_recovery/recovery.h"
#include "shell/command_reply.h"
#include "shell/dialog_access.h"
#include "shell/facility.h"
#include "shell/task_runtime.h"
#include "shell/updater_access.h"

namespace keph::desktop_recovery {
namespace {

// Facilities are looked up on the main thread, where they are registered.
template <typename Access>
Access* find_access(const shell::AppHandle& app, std::string_view facility) {
  auto found = std::make_shared<std::promise<Access*>>();
  auto answer = found->get_future();
  app.dispatch([app, found, name = std::string(facility)] {
    found->set_value(dynamic_cast<Access*>(app.facility(name)));
  });
  return answer.get();
}

void request_restart(const shell::AppHandle& app) {
  app.dispatch([app] {
    shell::Facility* process = app.facility("process");
    if (process == nullptr) {
      log_recovery("failed to restart: no process facility in this build");
      return;
    }
    static const nlohmann::json kNoArgs = nlohmann::json::object();
    static const shell::CommandScope kNoScope{};
    process->invoke(shell::Invocation{"restart", kNoArgs, "main", kNoScope, app},
                    shell::CommandReply(nullptr, [](const std::string&) {}));
  });
}

}  // namespace

RecoveryPrompt recovery_prompt_text(std::string_view version) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value != nullptr) {
      locale = value;
      break;
    }
  }
  for (auto& c : locale) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (locale.size() >= 2 && locale.starts_with("zh")) {
    return {"应用未能正常启动，已发现新版本 " + std::string(version) + "。是否立即下载并安装？",
            "启动恢复更新"};
  }
  return {"The application did not start correctly. Version " + std::string(version) +
              " is available. Download and install it now?",
          "Startup recovery update"};
}

void run_desktop_recovery(shell::AppHandle app) {
  auto* updater = find_access<shell::UpdaterAccess>(app, "updater");
  if (updater == nullptr) {
    log_recovery("failed to initialize updater: no updater is configured in this build");
    return;
  }
  std::optional<shell::AvailableUpdate> update;
  try {
    update = updater->check_for_update();
  } catch (const std::exception& error) {
    log_recovery(std::string("failed to check for update: ") + error.what());
    return;
  }
  if (!update) return;

  const RecoveryPrompt prompt = recovery_prompt_text(update->version);
  auto* dialog = find_access<shell::MessageDialogAccess>(app, "dialog");
  bool accepted = false;
  try {
    accepted = app.runtime()
                   .spawn_blocking([dialog, prompt] {
                     if (dialog == nullptr) throw std::runtime_error("no dialog facility in this build");
                     return dialog->ask_yes_no(prompt.title, prompt.message);
                   })
                   .get();
  } catch (const std::exception& error) {
    log_recovery(std::string("failed to show update prompt: ") + error.what());
    return;
  }
  if (!accepted) return;

  try {
    updater->download_and_install(*update);
  } catch (const std::exception& error) {
    log_recovery(std::string("failed to install recovery update: ") + error.what());
    return;
  }
  request_restart(app);
}

}  // namespace keph::desktop_recovery
