/*
 * Collects the parts of the application and then runs it. Each setter stores its argument and
 * returns the builder for chaining. run moves everything into a shared App, initialises the
 * facilities, enters the platform loop and shuts the facilities down afterwards; since the members
 * are moved out, a builder serves for one run.
 */
#include "shell/builder.h"

#include "shell/core_facilities.h"
#include "shell/fatal.h"

namespace keph::shell {

Builder& Builder::invoke_handler(OwnCommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

Builder& Builder::plugin(std::unique_ptr<Facility> facility) {
  facilities_.push_back(std::move(facility));
  return *this;
}

Builder& Builder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

Builder& Builder::close_guard(CloseGuard guard) {
  close_guard_ = std::move(guard);
  return *this;
}

Builder& Builder::observe_commands(CommandObserver observer) {
  observer_ = std::move(observer);
  return *this;
}

Builder& Builder::wrap_invoke_handler(
    const std::function<OwnCommandHandler(OwnCommandHandler)>& wrap) {
  // Wraps the handler stored so far, so this must follow invoke_handler, which would replace the
  // wrapper.
  handler_ = wrap(std::move(handler_));
  return *this;
}

Builder& Builder::page_script(std::string script) {
  page_scripts_.push_back(std::move(script));
  return *this;
}

int Builder::run(AppContext context, std::unique_ptr<PlatformBackend> platform) {
  auto app =
      std::make_shared<App>(std::move(context), std::move(state_), std::move(platform),
                            std::move(handler_), std::move(observer_), std::move(page_scripts_));
  app->set_close_guard(std::move(close_guard_));
  // The built-in facilities are added ahead of the plugins.
  app->add_facility(make_app_info_facility());
  app->add_facility(make_event_facility());
  for (auto& facility : facilities_) app->add_facility(std::move(facility));
  facilities_.clear();

  try {
    app->initialise_facilities();
  } catch (const ExitBeforeWindow& early) {
    return early.code;
  } catch (const std::exception& error) {
    fatal_exit(std::string("error while running application: ") + error.what());
  }

  const bool started = app->platform().run([app, setup = std::move(setup_)] {
    try {
      // Windows are created before the setup step runs, so that step can rely on them.
      app->create_windows();
      if (setup) setup(app->handle());
    } catch (const std::exception& error) {
      fatal_exit(std::string("Failed to setup app: ") + error.what());
    }
  });
  if (!started) fatal_exit("error while running application: the toolkit could not start");
  app->shutdown_facilities();
  return app->exit_code();
}

}  // namespace keph::shell
