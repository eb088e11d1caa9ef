#pragma once
// The answer to one command call. Copies share one answer: the first resolve or reject
// wins; when the last copy goes away unanswered the page gets an error, never silence.
// Safe to answer from any thread: the sink hands the text to the main loop.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace keph::shell {

class CommandReply {
 public:
  using Sink = std::function<void(std::string)>;
  // Sees every answer as it leaves: ok flag, result or error text.
  using Observer = std::function<void(bool ok, const nlohmann::json& value)>;

  CommandReply(nlohmann::json id, Sink sink, Observer observer = {});

  void resolve(nlohmann::json result) const;
  void reject(std::string_view message) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace keph::shell
