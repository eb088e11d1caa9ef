#include "process/process_facility.h"

#include <atomic>
#include <cstdio>

#include "process/restart.h"

namespace keph::facilities {
namespace {

// Restarting ends the event loop first; the program is started again in place once the window
// has gone, when the shell shuts the facilities down.
class ProcessFacility final : public shell::Facility {
 public:
  std::string_view name() const override { return "process"; }

  void initialise(shell::AppHandle /*app*/) override {
    auto image = process::capture_program_image();
    if (image) image_ = std::move(image).value();
  }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (call.command != "restart") return reply.reject("unknown command process." + std::string(call.command));
    if (!image_) return reply.reject("cannot find this program to restart it");
    restart_requested_ = true;
    reply.resolve(nullptr);
    call.app.exit(0);
  }

  void shutdown() override {
    if (!restart_requested_ || !image_) return;
    std::fflush(nullptr);
    auto failed = process::exec_program(*image_);
    std::fprintf(stderr, "%s\n", failed.error().message.c_str());
  }

 private:
  std::optional<process::ProgramImage> image_;
  std::atomic<bool> restart_requested_ = false;
};

}  // namespace

std::unique_ptr<shell::Facility> make_process_facility() { return std::make_unique<ProcessFacility>(); }

}  // namespace keph::facilities
