/*
 * Records which windows and which native callbacks listen to an event name. Each EventHub method
 * holds the one mutex for its own length, and the lookups return copies, so events can be
 * delivered without the lock and a listener may call the hub again.
 */
#include "shell/events.h"

#include <algorithm>
#include <cctype>

namespace keph::shell {

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && name.size() <= 256 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::isalnum(c) != 0 || c == '-' || c == '/' || c == ':' || c == '_';
         });
}

void EventHub::listen(std::string_view window, std::string_view event) {
  std::lock_guard lock(mutex_);
  // A set, so listening twice counts once and a single unlisten ends it.
  windows_by_event_[std::string(event)].insert(std::string(window));
}

void EventHub::unlisten(std::string_view window, std::string_view event) {
  std::lock_guard lock(mutex_);
  const auto found = windows_by_event_.find(event);
  if (found == windows_by_event_.end()) return;
  found->second.erase(std::string(window));
  // Drops the name with its last window, so unused names do not pile up.
  if (found->second.empty()) windows_by_event_.erase(found);
}

std::vector<std::string> EventHub::windows_listening(std::string_view event) const {
  std::lock_guard lock(mutex_);
  const auto found = windows_by_event_.find(event);
  if (found == windows_by_event_.end()) return {};
  return {found->second.begin(), found->second.end()};
}

std::uint64_t EventHub::listen_native(std::string event, NativeListener listener) {
  std::lock_guard lock(mutex_);
  // Ids start at 1 and are not handed out again after unlisten_native.
  const std::uint64_t id = next_id_++;
  native_.emplace(id, std::make_pair(std::move(event), std::move(listener)));
  return id;
}

void EventHub::unlisten_native(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // A copy taken earlier by native_listeners can still be called after this.
  native_.erase(id);
}

std::vector<EventHub::NativeListener> EventHub::native_listeners(std::string_view event) const {
  std::lock_guard lock(mutex_);
  std::vector<NativeListener> out;
  for (const auto& [id, entry] : native_) {
    if (entry.first == event) out.push_back(entry.second);
  }
  return out;
}

}  // namespace keph::shell
