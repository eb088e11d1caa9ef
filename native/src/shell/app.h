#pragma once
// The running application: context, managed state, facilities, the command router and
// the window host that the platform back end talks to.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app_context.h"
#include "shell/app_handle.h"
#include "shell/events.h"
#include "shell/facility.h"
#include "shell/managed_state.h"
#include "shell/platform.h"
#include "shell/task_runtime.h"

namespace keph::shell {

struct OwnCommand {
  std::string_view name;
  const nlohmann::json& args;
  AppHandle app;
};
// Answers the program's own commands; false means "not mine".
using OwnCommandHandler = std::function<bool(const OwnCommand& call, const CommandReply& reply)>;
using SetupStep = std::function<void(AppHandle app)>;  // throws to fail the setup
// Sees every command call and its answer (test builds print them).
// Decides whether closing a window asks the page first (see WindowHost::close_prompt).
using CloseGuard = std::function<std::optional<ClosePrompt>(AppHandle app, std::string_view window)>;
using CommandObserver =
    std::function<void(std::string_view window, std::string_view name, const nlohmann::json& args,
                       bool ok, const nlohmann::json& value)>;

class App final : public WindowHost, public std::enable_shared_from_this<App> {
 public:
  App(AppContext context, ManagedState state, std::unique_ptr<PlatformBackend> platform,
      OwnCommandHandler own_commands, CommandObserver observer,
      std::vector<std::string> extra_scripts);
  ~App() override;

  AppHandle handle() { return AppHandle(shared_from_this()); }
  const AppContext& context() const { return context_; }
  const ManagedState& state() const { return state_; }
  EventHub& events() { return events_; }
  TaskRuntime& runtime() { return runtime_; }
  PlatformBackend& platform() { return *platform_; }

  void add_facility(std::unique_ptr<Facility> facility);
  Facility* facility(std::string_view name) const;
  // Registration order; stops at the first failure (rethrown).
  void initialise_facilities();
  void shutdown_facilities();

  // Creates every window of the context.
  void create_windows();
  void emit(std::string_view target_window, std::string_view event, const nlohmann::json& payload);
  void request_exit(int code);
  void set_close_guard(CloseGuard guard) { close_guard_ = std::move(guard); }
  int exit_code() const { return exit_code_.load(); }

  // WindowHost
  AssetReply serve_asset(std::string_view request_path) override;
  void on_message(std::string_view window, bool local_content, std::string_view text,
                  CommandReply::Sink sink) override;
  NavigationVerdict on_navigation(const NavigationRequest& request) override;
  void open_externally(std::string_view window, std::string_view uri) override;
  void on_page_replaced(std::string_view window) override;
  std::optional<ClosePrompt> close_prompt(std::string_view window) override;

 private:
  void route(std::string_view window, bool local_content, const std::string& name,
             const nlohmann::json& args, const CommandReply& reply);
  bool is_asset_uri(std::string_view uri) const;

  AppContext context_;
  ManagedState state_;
  std::unique_ptr<PlatformBackend> platform_;
  OwnCommandHandler own_commands_;
  CloseGuard close_guard_;
  CommandObserver observer_;
  std::vector<std::string> extra_scripts_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  EventHub events_;
  TaskRuntime runtime_;
  std::atomic<int> exit_code_{0};
};

}  // namespace keph::shell
