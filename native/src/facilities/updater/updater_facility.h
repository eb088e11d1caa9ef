#pragma once
// The updater facility as the setup step registers it: "updater.check", "updater.download",
// "updater.install", "updater.download_and_install", progress as "updater://download-progress";
// desktop recovery reaches it through shell::UpdaterAccess.
#include <memory>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_updater_facility();

}  // namespace keph::facilities
