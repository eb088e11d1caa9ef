#pragma once
// The facilities this build includes, in their registration order. Generated per build
// (facility_catalogue.cpp) from the folders under src/facilities/: a facility whose folder
// is missing is registered as an absent facility that refuses its commands.
#include <memory>
#include <string>
#include <vector>

#include "shell/facility.h"

namespace keph {

// single-instance, deep-link, http, opener, dialog, fs, process (then the token store).
std::vector<std::unique_ptr<shell::Facility>> startup_facilities(
    const std::vector<std::string>& arguments);

// Registered by the setup step, not at start-up.
std::unique_ptr<shell::Facility> updater_facility();

}  // namespace keph
