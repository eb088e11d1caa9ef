#include <pthread.h>

#include <cstring>
#include <optional>
#include <string>

#include "desktop_recovery/recovery_state.h"
#include "facilities/opener/opener_facility.h"
#include "lib/app.h"
#include "lib/build_app_context.h"
#include "lib/facility_catalogue.h"
#include "lib/test_hooks.h"
#include "platform/gtk/gtk_platform.h"
#include "lib/leave_prompt.h"
#include "shell/builder.h"
#include "shell/fatal.h"

extern const keph::shell::GeneratedAssets keph_web_assets;

namespace keph {
namespace {

constexpr std::size_t kContextStackBytes = 8u * 1024 * 1024;

struct ContextJob {
  const shell::GeneratedAssets* assets;
  std::optional<shell::AppContext> context;
};

void* build_context_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    job->context = build_app_context(*job->assets);
  } catch (const std::exception& error) {
    shell::fatal_exit(std::string("the generated context failed during creation: ") + error.what());
  } catch (...) {
    shell::fatal_exit("the generated context failed during creation");
  }
  return nullptr;
}

// The record is large and built from long constant tables; it gets a thread with a known
// 8 MiB stack instead of relying on whatever the main thread has left.
shell::AppContext build_context_on_own_thread() {
  ContextJob job{&keph_web_assets, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStackBytes);
  pthread_t thread{};
  const int failed = pthread_create(&thread, &attributes, build_context_thread, &job);
  pthread_attr_destroy(&attributes);
  if (failed != 0) {
    shell::fatal_exit(std::string("unable to create thread with 8MiB stack: ") +
                      std::strerror(failed));
  }
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (!job.context) shell::fatal_exit("the generated context failed during creation");
  return std::move(*job.context);
}

}  // namespace

int run_app(std::vector<std::string> arguments) {
  shell::Builder builder;
  builder.manage<desktop_recovery::DesktopRecoveryState>(desktop_recovery::RecoveryPhase::Waiting);
  builder.invoke_handler(invoke_app_command);
  for (auto& facility : startup_facilities(arguments)) builder.plugin(std::move(facility));
  builder.setup(setup_app);
  builder.close_guard(leave_prompt);
  // Links the page opens in a new window, or with Ctrl or Shift held, go to the system's handler.
  builder.page_script(facilities::opener_page_script());
  install_test_hooks(builder);

  shell::AppContext context = build_context_on_own_thread();
  auto platform = platform::gtk::make_gtk_platform(context.identifier, {context.deployment.ca_bundle, context.deployment.marketplace_hosts});
  return builder.run(std::move(context), std::move(platform));
}

}  // namespace keph
