/*
 * Exposes URL opening to the page as a command. A call passes from argument lookup through the
 * scope checks to the system launcher, and each path ends in exactly one resolve or reject, so the
 * page gets an answer whatever happens.
 */
#include "opener/opener_facility.h"

#include "opener/opener.h"
#include "shell/command_args.h"

namespace keph::facilities {
namespace {

class OpenerFacility final : public shell::Facility {
 public:
  std::string_view name() const override { return "opener"; }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (call.command == "open_url") {
      const auto url = shell::string_arg(call.args, "url");
      if (!url) return reply.reject(shell::arg_error(call.command, "url"));
      // Both the capability's scope and the facility's own scheme list must agree.
      if (!call.scope.allows_url(*url) || !opener::url_in_open_scope(*url)) {
        return reply.reject("url not allowed on the configured scope: " + *url);
      }
      auto opened = opener::open_url(*url);
      // A launch failure reaches the page with the launcher's own message; success carries no
      // value.
      return opened ? reply.resolve(nullptr) : reply.reject(opened.error().message);
    }
    reply.reject("unknown command opener." + std::string(call.command));
  }
};

}  // namespace

std::unique_ptr<shell::Facility> make_opener_facility() { return std::make_unique<OpenerFacility>(); }
const std::string& opener_page_script() { return opener::click_takeover_script(); }

}  // namespace keph::facilities
