#pragma once
// A cheap, copyable handle to the running application, safe to move into threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/managed_state.h"
#include "shell/scope.h"

namespace keph::shell {

class App;
class Facility;
class TaskRuntime;
struct AppContext;

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<App> app) : app_(std::move(app)) {}

  const AppContext& context() const;

  template <typename T>
  T* state() const {
    return managed_state().try_get<T>();
  }

  // Events to every window that listens, and to native listeners. Any thread.
  void emit(std::string_view event, const nlohmann::json& payload) const;
  void emit_to(std::string_view window, std::string_view event,
               const nlohmann::json& payload) const;
  // Whether the page in that window wants the event delivered (its bridge has listeners).
  void set_page_listener(std::string_view window, std::string_view event, bool listening) const;
  std::uint64_t listen(std::string event,
                       std::function<void(const nlohmann::json&)> listener) const;
  void unlisten(std::uint64_t id) const;

  // Runs the job on the main thread. Any thread.
  void dispatch(std::function<void()> job) const;
  TaskRuntime& runtime() const;

  // Main thread. nullptr when no facility of that name is registered.
  Facility* facility(std::string_view name) const;
  // Main thread, during setup: registers and initialises a facility.
  void register_facility(std::unique_ptr<Facility> facility) const;

  PathVariables user_folders() const;
  // Ends the event loop; the program then exits with this code. Any thread.
  void exit(int code) const;

 private:
  const ManagedState& managed_state() const;
  std::shared_ptr<App> app_;
};

}  // namespace keph::shell
