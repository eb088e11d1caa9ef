#pragma once
// A platform back end without a toolkit, for tests of the shell core: dispatch runs the
// job at once on the calling thread, delivered events are recorded.
#include <mutex>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace keph::shell::testing {

struct DeliveredEvent {
  std::string window;
  std::string event;
  std::string payload;
};

class FakePlatform final : public PlatformBackend {
 public:
  explicit FakePlatform(std::vector<DeliveredEvent>* delivered = nullptr) : delivered_(delivered) {}
  std::string asset_origin() const override { return "keph://app"; }
  bool run(std::function<void()> on_ready) override {
    on_ready();
    return true;
  }
  void quit() override {}
  void create_window(const WindowConfig&, const WindowIcon&, const std::string&, WindowHost&,
                     const std::vector<std::string>&) override {}
  void dispatch(std::function<void()> job) override { job(); }
  void deliver_event(std::string_view window, std::string_view event,
                     const std::string& payload) override {
    if (delivered_ != nullptr) {
      delivered_->push_back({std::string(window), std::string(event), payload});
    }
  }
  PathVariables user_folders() const override { return {}; }

 private:
  std::vector<DeliveredEvent>* delivered_;
};

}  // namespace keph::shell::testing
