/*
 * Gathers links of the configured schemes from the program's own arguments and from the command
 * line of a second launch. The page can ask for the latest links with get_current, and a forwarded
 * link is also emitted to it as an event. initialise has to run before register_schemes, because
 * it fills in the application handle and the schemes that registration uses.
 */
#include "facilities/deep_link/deep_link_facility.h"

#include <algorithm>

#include "facilities/deep_link/url_scheme_registration.h"
#include "facilities/single_instance/single_instance_facility.h"
#include "shell/app_context.h"
#include "shell/scope.h"

namespace keph::facilities {
namespace {

bool is_scheme_link(const std::string& text, const std::vector<std::string>& schemes) {
  const auto parsed = shell::parse_url(text);
  return parsed && std::find(schemes.begin(), schemes.end(), parsed->scheme) != schemes.end();
}

class DeepLinkFacilityImpl final : public DeepLinkFacility {
 public:
  explicit DeepLinkFacilityImpl(std::vector<std::string> arguments)
      : arguments_(std::move(arguments)) {}

  std::string_view name() const override { return "deep_link"; }

  void initialise(shell::AppHandle app) override {
    app_.emplace(app);
    schemes_ = app.context().deep_link_schemes;
    current_ = scheme_links(arguments_, schemes_);
    // Runs on the main thread, like get_current, so current_ needs no lock.
    app.listen(std::string(kSecondLaunchEvent), [this, app](const nlohmann::json& launch) {
      std::vector<std::string> argv;
      for (const auto& item : launch.value("argv", nlohmann::json::array())) {
        // One item that is not a string discards the whole launch. Skipping just that item would
        // change the argument count on which forwarded_link decides.
        if (!item.is_string()) return;
        argv.push_back(item.get<std::string>());
      }
      if (const auto link = forwarded_link(argv, schemes_)) {
        // Replaces the earlier links instead of adding to them, and does so before the event goes
        // out, so get_current and the event agree.
        current_ = {*link};
        app.emit(kNewUrlEvent, current_);
      }
    });
  }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (call.command == "get_current") {
      // The page receives null, not an empty list, when there is no link.
      return reply.resolve(current_.empty() ? nlohmann::json(nullptr) : nlohmann::json(current_));
    }
    reply.reject("unknown command deep_link." + std::string(call.command));
  }

  void register_schemes() override {
    const auto& context = app_->context();
    register_url_schemes(
        SchemeRegistration::for_current_user(context.identifier, context.product_name, schemes_));
  }

 private:
  std::vector<std::string> arguments_;
  std::vector<std::string> schemes_;
  std::vector<std::string> current_;
  std::optional<shell::AppHandle> app_;
};

}  // namespace

std::vector<std::string> scheme_links(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& schemes) {
  std::vector<std::string> out;
  // Starts at 1 to pass over the program's name; an empty argument list simply gives no links.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (is_scheme_link(arguments[i], schemes)) out.push_back(arguments[i]);
  }
  return out;
}

std::optional<std::string> forwarded_link(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& schemes) {
  // The size is tested first, which also makes argv[1] valid to read.
  if (argv.size() != 2 || !is_scheme_link(argv[1], schemes)) return std::nullopt;
  return argv[1];
}

std::unique_ptr<shell::Facility> make_deep_link_facility(std::vector<std::string> arguments) {
  return std::make_unique<DeepLinkFacilityImpl>(std::move(arguments));
}

}  // namespace keph::facilities
