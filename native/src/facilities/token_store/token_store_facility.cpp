#include "token_store/token_store_facility.h"

#include "shell/app_context.h"
#include "shell/command_args.h"
#include "support/serial_worker.h"
#include "token_store/token_store.h"

namespace keph::facilities {
namespace {

class TokenStoreFacility final : public shell::Facility {
 public:
  std::string_view name() const override { return "token_store"; }
  std::vector<std::string> own_commands() const override {
    return {"token_store_get", "token_store_set", "token_store_delete"};
  }

  void initialise(shell::AppHandle app) override {
    store_ = std::make_shared<token_store::TokenStore>(app.context().identifier);
    worker_ = std::make_unique<SerialWorker>();
  }

  void shutdown() override { worker_.reset(); }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    const std::string command(call.command);
    const auto scope = shell::string_arg(call.args, "scope");
    if (!scope || scope->empty()) return reply.reject(shell::arg_error(command, "scope"));
    std::optional<std::string> token;
    if (command == "token_store_set") {
      token = shell::string_arg(call.args, "token");
      if (!token) return reply.reject(shell::arg_error(command, "token"));
    } else if (command != "token_store_get" && command != "token_store_delete") {
      return reply.reject("unknown command " + command);
    }
    if (!worker_) return reply.reject("the token store is not running");
    // The keyring is reached over D-Bus and may wait for its unlock prompt: on a thread of the
    // store's own, in the order the page asked, never on the main thread or the shared workers
    // that desktop recovery needs.
    worker_->post([store = store_, command, scope = *scope, token = std::move(token), reply] {
      if (command == "token_store_get") {
        auto found = store->get(scope);
        return found ? reply.resolve(*found) : reply.resolve(nullptr);
      }
      auto done = command == "token_store_set" ? store->set(scope, *token) : store->remove(scope);
      done ? reply.resolve(true) : reply.reject(done.error().message);
    });
  }

 private:
  std::shared_ptr<token_store::TokenStore> store_;
  std::unique_ptr<SerialWorker> worker_;
};

}  // namespace

std::unique_ptr<shell::Facility> make_token_store_facility() { return std::make_unique<TokenStoreFacility>(); }

}  // namespace keph::facilities
