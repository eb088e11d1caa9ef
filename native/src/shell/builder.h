#pragma once
// Assembles the application: managed state, the own-command handler, facilities in
// registration order and the setup step; run() builds it from the context and runs it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.h"

namespace keph::shell {

class Builder {
 public:
  template <typename T, typename... Args>
  Builder& manage(Args&&... args) {
    state_.manage<T>(std::forward<Args>(args)...);
    return *this;
  }
  Builder& invoke_handler(OwnCommandHandler handler);
  Builder& plugin(std::unique_ptr<Facility> facility);
  Builder& setup(SetupStep step);
  Builder& close_guard(CloseGuard guard);
  // Test builds only: observe commands, add a script to every page.
  Builder& observe_commands(CommandObserver observer);
  Builder& wrap_invoke_handler(const std::function<OwnCommandHandler(OwnCommandHandler)>& wrap);
  Builder& page_script(std::string script);

  // Returns the exit code: 0 when the window closed or a second launch handed over.
  // Failures while building or running end the process with code 101.
  int run(AppContext context, std::unique_ptr<PlatformBackend> platform);

 private:
  ManagedState state_;
  OwnCommandHandler handler_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  SetupStep setup_;
  CloseGuard close_guard_;
  CommandObserver observer_;
  std::vector<std::string> page_scripts_;
};

}  // namespace keph::shell
