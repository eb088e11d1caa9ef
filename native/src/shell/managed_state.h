#pragma once
// One instance per type, registered while the application is built and read for the rest
// of the run. The store is filled before the event loop starts and never changes after.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "shell/fatal.h"

namespace keph::shell {

class ManagedState {
 public:
  template <typename T, typename... Args>
  void manage(Args&&... args) {
    const std::type_index type(typeid(T));
    if (values_.contains(type)) {
      // A second registration would silently replace state that code already holds.
      fatal_exit(std::string("state of type ") + type.name() + " is already managed");
    }
    values_.emplace(type, std::make_shared<T>(std::forward<Args>(args)...));
  }

  template <typename T>
  T* try_get() const {
    const auto found = values_.find(std::type_index(typeid(T)));
    return found == values_.end() ? nullptr : static_cast<T*>(found->second.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace keph::shell
