/*
 * Forwards each handle call to the shared App it holds, or to that App's events, platform backend
 * or task runtime. The handle keeps no other state, so copies act on the same application. Page
 * listeners are addressed by window and event name, while a native listener is removed by the id
 * that listen returned.
 */
#include "shell/app_handle.h"

#include "shell/app.h"

namespace keph::shell {

const AppContext& AppHandle::context() const { return app_->context(); }
const ManagedState& AppHandle::managed_state() const { return app_->state(); }

// The empty window name stands for every window, so emit_to with an empty name makes the same
// call.
void AppHandle::emit(std::string_view event, const nlohmann::json& payload) const {
  app_->emit("", event, payload);
}

void AppHandle::emit_to(std::string_view window, std::string_view event,
                        const nlohmann::json& payload) const {
  app_->emit(window, event, payload);
}

void AppHandle::set_page_listener(std::string_view window, std::string_view event,
                                  bool listening) const {
  if (listening) {
    app_->events().listen(window, event);
  } else {
    app_->events().unlisten(window, event);
  }
}

std::uint64_t AppHandle::listen(std::string event,
                                std::function<void(const nlohmann::json&)> listener) const {
  return app_->events().listen_native(std::move(event), std::move(listener));
}

void AppHandle::unlisten(std::uint64_t id) const { app_->events().unlisten_native(id); }

void AppHandle::dispatch(std::function<void()> job) const {
  app_->platform().dispatch(std::move(job));
}

TaskRuntime& AppHandle::runtime() const { return app_->runtime(); }

Facility* AppHandle::facility(std::string_view name) const { return app_->facility(name); }

void AppHandle::register_facility(std::unique_ptr<Facility> facility) const {
  // Taken before the move, which leaves the unique_ptr null. The App already owns the facility
  // when initialise runs.
  Facility* added = facility.get();
  app_->add_facility(std::move(facility));
  added->initialise(*this);
}

PathVariables AppHandle::user_folders() const { return app_->platform().user_folders(); }

void AppHandle::exit(int code) const { app_->request_exit(code); }

}  // namespace keph::shell
