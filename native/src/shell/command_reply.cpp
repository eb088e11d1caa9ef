/*
 * Delivers one answer per command call. Copies of a reply share one State, and resolve, reject and
 * the State's destructor all go through send, which lets the first of them pass.
 */
#include "shell/command_reply.h"

#include <atomic>

#include "shell/ipc_message.h"

namespace keph::shell {

struct CommandReply::State {
  nlohmann::json id;
  Sink sink;
  Observer observer;
  std::atomic<bool> done{false};

  void send(bool ok, const nlohmann::json& value) {
    // exchange sets the flag and returns its old value in one step, so two threads cannot both get
    // past this line.
    if (done.exchange(true)) return;
    if (observer) observer(ok, value);
    sink(ok ? encode_ipc_ok(id, value) : encode_ipc_error(id, value.get<std::string>()));
  }

  ~State() {
    try {
      send(false, "command ended without an answer");
    } catch (...) {  // nothing may escape a destructor; the page then sees no answer
    }
  }
};

CommandReply::CommandReply(nlohmann::json id, Sink sink, Observer observer)
    : state_(std::make_shared<State>()) {
  state_->id = std::move(id);
  state_->sink = std::move(sink);
  state_->observer = std::move(observer);
}

void CommandReply::resolve(nlohmann::json result) const { state_->send(true, result); }

void CommandReply::reject(std::string_view message) const {
  state_->send(false, nlohmann::json(std::string(message)));
}

// Can be true shortly before the sink has the text, since send sets the flag first.
bool CommandReply::answered() const { return state_->done.load(); }

}  // namespace keph::shell
