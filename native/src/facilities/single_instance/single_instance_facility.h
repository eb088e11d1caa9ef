#pragma once
// One running copy per user: a second launch hands its working folder and arguments to the
// running copy over a Unix socket and exits 0 before any window. The running copy passes
// them on as the native event "single-instance://second-launch" {cwd, argv}.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/facility.h"

namespace keph::facilities {

inline constexpr std::string_view kSecondLaunchEvent = "single-instance://second-launch";

std::unique_ptr<shell::Facility> make_single_instance_facility(std::vector<std::string> arguments);

// $XDG_RUNTIME_DIR/<identifier>.sock, or <tmp>/<identifier>-<uid>/<identifier>.sock in a
// private folder that this checks (owner, mode, no symbolic link). Throws when unsafe.
std::filesystem::path single_instance_socket_path(const std::string& identifier);

}  // namespace keph::facilities
