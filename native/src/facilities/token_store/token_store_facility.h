#pragma once
// The program's own token-store commands, "token_store_get", "token_store_set" and
// "token_store_delete" (always allowed; no permission entry).
#include <memory>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_token_store_facility();

}  // namespace keph::facilities
