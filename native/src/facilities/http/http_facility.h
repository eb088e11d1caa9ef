#pragma once
// The HTTP facility as the shell registers it: "http.fetch", "http.fetch_send",
// "http.fetch_write_body", "http.fetch_read_body", "http.fetch_cancel", "http.fetch_cancel_body".
#include <memory>

#include "shell/facility.h"

namespace keph::facilities {

std::unique_ptr<shell::Facility> make_http_facility();

}  // namespace keph::facilities
