/*
 * Answers the three commands that tie the page to desktop recovery. A true return means the call
 * was settled here, by resolve or by reject; false means the name is not one of these and no reply
 * was sent.
 */
#include <cstdio>
#include <string>

#include "desktop_recovery/recovery.h"
#include "desktop_recovery/recovery_state.h"
#include "lib/app.h"
#include "shell/command_args.h"

namespace keph {

bool invoke_app_command(const shell::OwnCommand& call, const shell::CommandReply& reply) {
  using desktop_recovery::DesktopRecoveryState;
  if (call.name == "report_frontend_ready") {
    auto* state = call.app.state<DesktopRecoveryState>();
    reply.resolve(state != nullptr && desktop_recovery::mark_frontend_ready(*state));
    return true;
  }
  if (call.name == "report_frontend_startup_failed") {
    const shell::AppHandle app = call.app;
    const auto message = shell::string_arg(call.args, "message");
    // Rejected before anything is logged or recovery begins, yet still true, since the call has
    // its answer.
    if (!message) {
      reply.reject(shell::arg_error(call.name, "message"));
      return true;
    }
    desktop_recovery::log_recovery("frontend startup failed: " + *message);
    reply.resolve(desktop_recovery::begin_desktop_recovery(app));
    return true;
  }
  if (call.name == "request_desktop_recovery_update") {
    reply.resolve(desktop_recovery::begin_desktop_recovery(call.app));
    return true;
  }
  return false;
}

}  // namespace keph
