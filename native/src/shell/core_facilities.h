#pragma once
// The shell's own facilities, registered before every plugin: application information
// ("app.*") and events between the page and the native side ("event.*").
#include <memory>

#include "shell/facility.h"

namespace keph::shell {

std::unique_ptr<Facility> make_app_info_facility();
std::unique_ptr<Facility> make_event_facility();

}  // namespace keph::shell
