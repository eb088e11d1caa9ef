#pragma once
// The process facility as the shell registers it: "process.restart".
#include <memory>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_process_facility();

}  // namespace keph::facilities
