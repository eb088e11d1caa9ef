/*
 * Turns the page's "fs" commands into file-system calls on one worker thread. initialise builds
 * the worker, the scope from the app's capability patterns, and the file system over that scope.
 * invoke queues a copy of the command, and run later checks the arguments, does the work and
 * replies from the worker. allow_chosen_file skips the queue and changes the shared scope on its
 * caller's thread. Before initialise and after shutdown, invoke rejects every command.
 */
#include "fs/fs_facility.h"

#include "fs/file_system.h"
#include "shell/app_context.h"
#include "shell/command_args.h"
#include "support/command_values.h"
#include "support/serial_worker.h"

namespace keph::facilities {
namespace {

// "$DOWNLOAD/**/*" → the Downloads folder: every file at any depth below it.
std::vector<std::filesystem::path> scope_folders(const shell::CommandScope* scope, const shell::PathVariables& vars) {
  std::vector<std::filesystem::path> folders;
  if (!scope) return folders;
  for (const auto& pattern : scope->paths) {
    static constexpr std::string_view any_file = "/**/*";
    if (pattern.size() <= any_file.size() || !pattern.ends_with(any_file)) continue;
    const std::string base = pattern.substr(0, pattern.size() - any_file.size());
    if (auto var = vars.find(base); var != vars.end()) {
      folders.push_back(var->second);
    } else if (!base.empty() && base[0] == '/') {
      folders.emplace_back(base);
    }
  }
  return folders;
}

// File work runs on one thread of its own, in the order the page asked for it (two writes to
// one open file must land in the order they were sent), while the main thread serves the window.
class FsFacilityImpl final : public FsFacility {
 public:
  std::string_view name() const override { return "fs"; }

  void initialise(shell::AppHandle app) override {
    worker_ = std::make_unique<SerialWorker>();
    const auto& scopes = app.context().capability.scopes;
    const auto found = scopes.find("fs");
    // Without an "fs" entry the folder list is empty, but the scope still exists, so files chosen
    // in a save dialog can join it.
    scope_ = std::make_shared<file_system::PathScope>(
        scope_folders(found == scopes.end() ? nullptr : &found->second, app.user_folders()));
    files_ = std::make_shared<file_system::FileSystem>(scope_);
  }

  void allow_chosen_file(const std::filesystem::path& file) override {
    // Before initialise there is no scope to join, and the file is ignored.
    if (scope_) scope_->allow_file(file);
  }

  // A null worker_ marks the facility as stopped: invoke then rejects, and page_replaced does
  // nothing.
  void shutdown() override { worker_.reset(); }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (!worker_) return reply.reject("the file-system facility is not running");
    // The task runs after invoke has returned, so it takes copies of the command, arguments and
    // window name, and shares ownership of the file system.
    const std::string command(call.command);
    nlohmann::json args = call.args;
    worker_->post([files = files_, command, args = std::move(args), owner = std::string(call.window), reply] {
      run(*files, command, args, owner, reply);
    });
  }

  // Queued behind whatever the old page asked for, so a file it opened last goes too.
  void page_replaced(std::string_view window) override {
    if (worker_) worker_->post([files = files_, owner = std::string(window)] { files->release(owner); });
  }

 private:
  static void run(file_system::FileSystem& files, const std::string& command, const nlohmann::json& args,
                  const std::string& owner, const shell::CommandReply& reply) {
    // These two name an open file by "rid" and carry no path, so they must be handled before the
    // path check below, which would reject them.
    if (command == "write" || command == "close") {
      const auto rid = handle_arg(args, "rid");
      if (!rid) return reply.reject(shell::arg_error(command, "rid", "a resource id"));
      if (command == "close") {
        auto closed = files.close(*rid, owner);
        return closed ? reply.resolve(nullptr) : reply.reject(closed.error().message);
      }
      const auto data = bytes_arg(args, "data");
      if (!data) return reply.reject(shell::arg_error(command, "data", "Base64 text"));
      auto written = files.write(*rid, *data, owner);
      // A write resolves with the number of bytes written, while a close resolves with null.
      return written ? reply.resolve(written.value()) : reply.reject(written.error().message);
    }
    const auto path = shell::string_arg(args, "path");
    if (!path) return reply.reject(shell::arg_error(command, "path"));
    // Missing options become an empty object, so the defaults below apply.
    const nlohmann::json options = args.value("options", nlohmann::json::object());
    if (command == "write_file") {
      const auto data = bytes_arg(args, "data");
      if (!data) return reply.reject(shell::arg_error(command, "data", "Base64 text"));
      // Here "create" defaults to true, unlike in "open", so a plain write_file makes the file if
      // it is absent.
      auto done = files.write_file(*path, *data,
                                   {bool_option(options, "append"), bool_option(options, "create", true)});
      return done ? reply.resolve(nullptr) : reply.reject(done.error().message);
    }
    if (command == "open") {
      // The values are matched by position, so their order must follow the fields of OpenOptions.
      // With no options given they are all false, and the file opens for reading only.
      file_system::OpenOptions o{bool_option(options, "read"),     bool_option(options, "write"),
                                 bool_option(options, "append"),   bool_option(options, "truncate"),
                                 bool_option(options, "create"),   bool_option(options, "createNew")};
      auto rid = files.open(*path, o, owner);
      return rid ? reply.resolve(rid.value()) : reply.reject(rid.error().message);
    }
    // Reached only when a path was given; an unknown command without one is rejected for the
    // missing path first.
    reply.reject("unknown command fs." + command);
  }

  std::unique_ptr<SerialWorker> worker_;
  std::shared_ptr<file_system::PathScope> scope_;
  std::shared_ptr<file_system::FileSystem> files_;
};

}  // namespace

std::unique_ptr<shell::Facility> make_fs_facility() { return std::make_unique<FsFacilityImpl>(); }

}  // namespace keph::facilities
