#pragma once
// Which windows listen to which event names, and the native code that listens too.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace keph::shell {

// Letters, digits and "-/:_", as in "deep-link://new-url"; nothing that needs escaping.
bool is_valid_event_name(std::string_view name);

class EventHub {
 public:
  using NativeListener = std::function<void(const nlohmann::json& payload)>;

  void listen(std::string_view window, std::string_view event);
  void unlisten(std::string_view window, std::string_view event);
  std::vector<std::string> windows_listening(std::string_view event) const;

  std::uint64_t listen_native(std::string event, NativeListener listener);
  void unlisten_native(std::uint64_t id);
  std::vector<NativeListener> native_listeners(std::string_view event) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::string>, std::less<>> windows_by_event_;
  std::map<std::uint64_t, std::pair<std::string, NativeListener>> native_;
  std::uint64_t next_id_ = 1;
};

}  // namespace keph::shell
