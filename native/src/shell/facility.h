#pragma once
// A facility lends the page one platform service through commands named
// "<facility>.<command>". The shell checks the capability before invoke() is called and
// hands over the facility's scope; the facility checks the arguments against it.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_handle.h"
#include "shell/command_reply.h"
#include "shell/scope.h"

namespace keph::shell {

struct Invocation {
  std::string_view command;  // after "<facility>.", or the whole name of an own command
  const nlohmann::json& args;
  std::string_view window;
  const CommandScope& scope;
  AppHandle app;
};

class Facility {
 public:
  virtual ~Facility() = default;
  // The command prefix: "http" answers "http.fetch".
  virtual std::string_view name() const = 0;
  // Called once, in registration order, before any window exists. Throw to stop the start.
  virtual void initialise(AppHandle /*app*/) {}
  // Called on the main thread. Answer through the reply, now or later from any thread.
  virtual void invoke(const Invocation& call, CommandReply reply) = 0;
  // Program-own commands this facility answers without a permission entry
  // (the token store's commands); empty for ordinary facilities.
  virtual std::vector<std::string> own_commands() const { return {}; }
  // Main thread: a new document replaced the page in that window (a reload, or the first
  // load). What the old page held through this facility goes with it.
  virtual void page_replaced(std::string_view /*window*/) {}
  // Called on the main thread after the event loop has ended.
  virtual void shutdown() {}
};

// A facility that fails its start and ends the program with code 101.
class FacilityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by a facility's initialise() to end the start early with this exit code and no
// window (a second launch handing over to the running copy).
struct ExitBeforeWindow {
  int code = 0;
};

// Stands in for a facility this build does not include: every command is refused.
std::unique_ptr<Facility> make_absent_facility(std::string name);

}  // namespace keph::shell
