/*
 * Connects the web page, the facilities and the platform back end. A page's message is parsed in
 * on_message, tied to a CommandReply and given to route, which picks the handler. Events travel
 * the other way through emit, which leaves the delivery to the platform's dispatch, as
 * request_exit does with quitting. These two and handle rely on shared_from_this, so a shared_ptr
 * must own the App before they are called.
 */
#include "shell/app.h"

#include <cstdio>

#include "shell/capability.h"
#include "shell/ipc_message.h"

namespace keph::shell {
namespace {

// Given to commands that a facility claims by full name: they bypass the capability check, which
// is where a scope would come from.
const CommandScope kNoScope{};

// Text that does not parse as a URL counts as not external, and so does a scheme outside this
// list, such as "file".
bool has_external_scheme(std::string_view uri) {
  const auto parsed = parse_url(uri);
  if (!parsed) return false;
  return parsed->scheme == "http" || parsed->scheme == "https" || parsed->scheme == "mailto" ||
         parsed->scheme == "tel";
}

}  // namespace

App::App(AppContext context, ManagedState state, std::unique_ptr<PlatformBackend> platform,
         OwnCommandHandler own_commands, CommandObserver observer,
         std::vector<std::string> extra_scripts)
    : context_(std::move(context)),
      state_(std::move(state)),
      platform_(std::move(platform)),
      own_commands_(std::move(own_commands)),
      observer_(std::move(observer)),
      extra_scripts_(std::move(extra_scripts)) {}

App::~App() = default;

void App::add_facility(std::unique_ptr<Facility> facility) {
  facilities_.push_back(std::move(facility));
}

// The first registered facility wins if two share a name. The pointer stays owned by the list.
Facility* App::facility(std::string_view name) const {
  for (const auto& facility : facilities_) {
    if (facility->name() == name) return facility.get();
  }
  return nullptr;
}

void App::initialise_facilities() {
  for (const auto& facility : facilities_) facility->initialise(handle());
}

void App::shutdown_facilities() {
  // Reverse of registration, so a facility can still use those registered before it while it shuts
  // down.
  for (auto it = facilities_.rbegin(); it != facilities_.rend(); ++it) (*it)->shutdown();
}

void App::create_windows() {
  for (const auto& window : context_.windows) {
    platform_->create_window(window, context_.default_window_icon, context_.identifier, *this,
                             extra_scripts_);
  }
}

void App::emit(std::string_view target_window, std::string_view event,
               const nlohmann::json& payload) {
  // The task may run after this call has returned, so it keeps the App alive and owns copies of
  // the names and payload. The text is made once for all windows, with invalid UTF-8 replaced
  // rather than thrown on.
  auto self = shared_from_this();
  platform_->dispatch(
      [self, target = std::string(target_window), event = std::string(event),
       text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), payload] {
        for (const auto& window : self->events_.windows_listening(event)) {
          if (target.empty() || window == target)
            self->platform_->deliver_event(window, event, text);
        }
        // Native listeners hear only events sent without a target window.
        if (!target.empty()) return;
        for (const auto& listener : self->events_.native_listeners(event)) listener(payload);
      });
}

void App::request_exit(int code) {
  // Stored before the quit is dispatched, so the code is in place when the main loop ends.
  exit_code_.store(code);
  platform_->dispatch([self = shared_from_this()] { self->platform_->quit(); });
}

AssetReply App::serve_asset(std::string_view request_path) {
  return shell::serve_asset(context_.assets, context_.security, request_path,
                            platform_->asset_origin());
}

void App::on_message(std::string_view window, bool local_content, std::string_view text,
                     CommandReply::Sink sink) {
  IpcParse parsed = parse_ipc_message(text);
  if (!parsed.request) {
    // No CommandReply exists yet at this point, so the observer is told directly, with an empty
    // name and null arguments.
    if (observer_) observer_(window, "", nullptr, false, parsed.error);
    sink(encode_ipc_error(parsed.id, parsed.error));
    return;
  }
  CommandReply::Observer observe;
  if (observer_) {
    // Captures copies, since a command may be answered after the parsed message and the window
    // view are gone.
    observe = [observer = observer_, window = std::string(window), name = parsed.request->name,
               args = parsed.request->args](bool ok, const nlohmann::json& value) {
      observer(window, name, args, ok, value);
    };
  }
  const CommandReply reply(parsed.request->id, std::move(sink), std::move(observe));
  // A handler's exception becomes an error reply; it must not unwind into the C signal code that
  // called the back end.
  try {
    route(window, local_content, parsed.request->name, parsed.request->args, reply);
  } catch (const std::exception& error) {
    reply.reject(error.what());
  } catch (...) {
    reply.reject("command failed");
  }
}

void App::route(std::string_view window, bool local_content, const std::string& name,
                const nlohmann::json& args, const CommandReply& reply) {
  // Remote content never reaches a handler, the program's own commands included.
  if (!local_content) {
    reply.reject("command " + name + " not allowed for remote content");
    return;
  }
  // The program's own handler is asked first and can take any name; true ends the routing, before
  // any capability check.
  if (own_commands_ && own_commands_(OwnCommand{name, args, handle()}, reply)) return;
  for (const auto& facility : facilities_) {
    for (const auto& own : facility->own_commands()) {
      // Compares the full name and passes it on unshortened, unlike the call at the end, which
      // strips the facility's name.
      if (own == name) {
        facility->invoke(Invocation{name, args, window, kNoScope, handle()}, reply);
        return;
      }
    }
  }
  const CapabilityDecision decision =
      check_capability(context_.capability, name, window, local_content);
  // The scope is dereferenced below only because a refusal has returned here.
  if (!decision.allowed) {
    reply.reject(decision.error);
    return;
  }
  const std::string_view facility_name = facility_of(name);
  Facility* target = facility(facility_name);
  if (target == nullptr) {
    reply.reject("facility " + std::string(facility_name) + " is not available in this build");
    return;
  }
  // The extra one skips the separator: with facility "opener", "opener.open_url" is cut at 7 and
  // leaves "open_url".
  target->invoke(Invocation{std::string_view(name).substr(facility_name.size() + 1), args, window,
                            *decision.scope, handle()},
                 reply);
}

bool App::is_asset_uri(std::string_view uri) const {
  const std::string prefix = platform_->asset_origin() + "/";
  return uri.starts_with(prefix) || uri == platform_->asset_origin();
}

NavigationVerdict App::on_navigation(const NavigationRequest& request) {
  if (!request.new_window && is_asset_uri(request.uri)) return NavigationVerdict::Allow;
  // Blank and srcdoc documents are let through in subframes only; the main frame would lose the
  // web UI to them.
  if (!request.main_frame && !request.new_window &&
      (request.uri == "about:blank" || request.uri == "about:srcdoc")) {
    return NavigationVerdict::Allow;
  }
  // A clicked https link goes to the system, while a script's redirect to the same address,
  // without a gesture, is refused. An asset page asked for in a new window is refused too.
  if ((request.new_window || request.user_gesture) && !is_asset_uri(request.uri) &&
      has_external_scheme(request.uri)) {
    return NavigationVerdict::OpenExternally;
  }
  return NavigationVerdict::Refuse;
}

void App::on_page_replaced(std::string_view window) {
  for (const auto& facility : facilities_) facility->page_replaced(window);
}

std::optional<ClosePrompt> App::close_prompt(std::string_view window) {
  // Without a guard there is no prompt, and the GTK back end then lets the window close at once.
  return close_guard_ ? close_guard_(handle(), window) : std::nullopt;
}

void App::open_externally(std::string_view window, std::string_view uri) {
  // Goes through the same gate as the page's own opener calls, scope check included.
  const std::string target(uri);
  // No page waits for this answer, hence the null id; the sink only logs a failure.
  const CommandReply reply(nullptr, [target](const std::string& answer) {
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (!parsed.is_object() || parsed.value("ok", false)) return;
    std::fprintf(stderr, "[shell] refused to open %s externally: %s\n", target.c_str(),
                 parsed.value("error", std::string("unknown error")).c_str());
  });
  // Passed as local because the shell itself makes the call; with false, route would reject it
  // before looking for the opener.
  route(window, true, "opener.open_url", nlohmann::json{{"url", target}}, reply);
}

}  // namespace keph::shell
