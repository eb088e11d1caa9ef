/*
 * Supplies the question shown before the window closes, in Chinese or English, or nothing when it
 * may close at once.
 */
#include "lib/leave_prompt.h"

#include "desktop_recovery/recovery_state.h"
#include "desktop_recovery/task/recovery_prompt_text.h"

namespace keph {

std::optional<shell::ClosePrompt> leave_prompt(shell::AppHandle app, std::string_view /*window*/) {
  auto* state = app.state<desktop_recovery::DesktopRecoveryState>();
  // A missing state counts as not ready; the null test must precede phase().
  if (state == nullptr || state->phase() != desktop_recovery::RecoveryPhase::FrontendReady) return std::nullopt;
  if (desktop_recovery::prompts_in_chinese()) {
    return shell::ClosePrompt{"关闭窗口", "页面上有尚未保存的更改。仍要关闭窗口吗？"};
  }
  return shell::ClosePrompt{"Close window", "This page has changes that are not saved. Close the window anyway?"};
}

}  // namespace keph
