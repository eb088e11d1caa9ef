#pragma once
// What desktop recovery needs of the updater facility. The updater facility implements
// this beside its page commands; recovery finds it as the facility named "updater".
#include <optional>
#include <string>

namespace keph::shell {

struct AvailableUpdate {
  std::string version;
  std::string current_version;
  std::string notes;
  std::string date;
};

class UpdaterAccess {
 public:
  virtual ~UpdaterAccess() = default;
  // Both block and are called from worker threads; failures are thrown as exceptions
  // whose text is the facility's own error message.
  virtual std::optional<AvailableUpdate> check_for_update() = 0;
  virtual void download_and_install(const AvailableUpdate& update) = 0;
};

}  // namespace keph::shell
