#pragma once
// The opener facility as the shell registers it: "opener.open_url", "opener.reveal_item_in_dir";
// its click-takeover script goes into every page.
#include <memory>
#include <string>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_opener_facility();
const std::string& opener_page_script();

}  // namespace keph::facilities
