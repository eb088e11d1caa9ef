/*
 * Fills the place of a facility the build lacks: it answers to the given name and rejects every
 * command, so the caller gets an error instead of silence.
 */
#include "shell/facility.h"

namespace keph::shell {
namespace {

class AbsentFacility final : public Facility {
 public:
  explicit AbsentFacility(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  void invoke(const Invocation& call, CommandReply reply) override {
    // For "opener" and "open_url" the text ends in "(command opener.open_url)".
    reply.reject("facility " + name_ + " is not available in this build (command " + name_ + "." +
                 std::string(call.command) + ")");
  }

 private:
  std::string name_;
};

}  // namespace

std::unique_ptr<Facility> make_absent_facility(std::string name) {
  return std::make_unique<AbsentFacility>(std::move(name));
}

}  // namespace keph::shell
