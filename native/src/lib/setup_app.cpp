/*
 * Finishes start-up once there is an app handle: it adds the updater, starts the watchdog and
 * registers the link schemes.
 */
#include <system_error>
#include <thread>

#include "desktop_recovery/recovery.h"
#include "facilities/deep_link/deep_link_facility.h"
#include "lib/app.h"
#include "lib/facility_catalogue.h"
#include "shell/fatal.h"

namespace keph {

void setup_app(shell::AppHandle app) {
  app.register_facility(updater_facility());

  try {
    // Detached, so nothing joins it; the thread holds its own copy of the handle.
    std::thread(desktop_recovery::run_startup_watchdog, app).detach();
  } catch (const std::system_error&) {
    shell::fatal_exit("failed to spawn thread");
  }

  auto* deep_link = dynamic_cast<facilities::DeepLinkFacility*>(app.facility("deep_link"));
  if (deep_link == nullptr) throw std::runtime_error("the deep-link facility is not registered");
  deep_link->register_schemes();
}

}  // namespace keph
