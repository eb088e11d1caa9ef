/*
 * Answers the page's questions about the application and passes its event commands on to the app
 * handle. Neither facility keeps state: what it needs comes with the call, and each branch answers
 * before invoke returns. A command that matches no branch falls through to a rejection that names
 * it.
 */
#include "shell/core_facilities.h"

#include "shell/app_context.h"
#include "shell/command_args.h"
#include "shell/events.h"

#ifndef KEPH_SHELL_VERSION
#error "KEPH_SHELL_VERSION must be defined by the build"
#endif

namespace keph::shell {
namespace {

class AppInfoFacility final : public Facility {
 public:
  std::string_view name() const override { return "app"; }
  void invoke(const Invocation& call, CommandReply reply) override {
    const AppContext& context = call.app.context();
    // resolve returns nothing, so "return reply.resolve(...)" merely answers and leaves in one
    // statement.
    if (call.command == "name") return reply.resolve(context.product_name);
    if (call.command == "version") return reply.resolve(context.version);
    if (call.command == "identifier") return reply.resolve(context.identifier);
    // This build is a plain executable, not one of the installer bundle kinds.
    if (call.command == "bundle_type") return reply.resolve(nullptr);
    if (call.command == "shell_version") return reply.resolve(KEPH_SHELL_VERSION);
    if (call.command == "supports_multiple_windows") return reply.resolve(false);
    reply.reject("unknown command app." + std::string(call.command));
  }
};

// The event name is checked before the command is looked at, so a bad name is reported even when
// the command is unknown too.
class EventFacility final : public Facility {
 public:
  std::string_view name() const override { return "event"; }
  void invoke(const Invocation& call, CommandReply reply) override {
    const auto event = string_arg(call.args, "event");
    if (!event) return reply.reject(arg_error("event." + std::string(call.command), "event"));
    if (!is_valid_event_name(*event)) return reply.reject("invalid event name");
    // A missing payload becomes JSON null. value() throws on anything but an object, which
    // parse_ipc_message rules out for the arguments of a request.
    const nlohmann::json payload = call.args.value("payload", nlohmann::json());
    if (call.command == "listen") {
      // The window comes from the invocation and not from the arguments, so a page signs up its
      // own window and cannot name another.
      call.app.set_page_listener(call.window, *event, true);
      return reply.resolve(nullptr);
    }
    if (call.command == "unlisten") {
      call.app.set_page_listener(call.window, *event, false);
      return reply.resolve(nullptr);
    }
    if (call.command == "emit") {
      call.app.emit(*event, payload);
      return reply.resolve(nullptr);
    }
    if (call.command == "emit_to") {
      const auto target = string_arg(call.args, "target");
      if (!target) return reply.reject(arg_error("event.emit_to", "target"));
      call.app.emit_to(*target, *event, payload);
      // The null answer says that the event was passed on, not that a window received it.
      return reply.resolve(nullptr);
    }
    reply.reject("unknown command event." + std::string(call.command));
  }
};

}  // namespace

std::unique_ptr<Facility> make_app_info_facility() { return std::make_unique<AppInfoFacility>(); }
std::unique_ptr<Facility> make_event_facility() { return std::make_unique<EventFacility>(); }

}  // namespace keph::shell
