#pragma once
// The opener facility as the shell registers it: "opener.open_url" (revealing files in the file
// manager is not offered: the UI never asks, and a page could probe whether a path exists);
// its click-takeover script goes into every page.
#include <memory>
#include <string>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_opener_facility();
const std::string& opener_page_script();

}  // namespace keph::facilities
