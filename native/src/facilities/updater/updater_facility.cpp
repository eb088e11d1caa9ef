/*
 * Serves the page's update commands and desktop recovery from one updater that initialise()
 * builds. A check by the page stores what it finds under a number, the rid, and later commands
 * name that rid to download and install it; each command runs on its own thread and answers
 * through its reply. Recovery calls block, throw on failure and work on the one update their last
 * check found. The mutex guards this bookkeeping but is not held during network or disk work.
 */
#include "updater/updater_facility.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/app_context.h"
#include "shell/updater_access.h"
#include "support/command_values.h"
#include "updater/updater.h"

namespace keph::facilities {
namespace {

constexpr const char* kProgressEvent = "updater://download-progress";

class UpdaterFacility final : public shell::Facility, public shell::UpdaterAccess {
 public:
  std::string_view name() const override { return "updater"; }

  void initialise(shell::AppHandle app) override {
    app_ = std::make_unique<shell::AppHandle>(app);
    const auto& context = app.context();
    updater::UpdaterConfig config;
    config.endpoints = context.updater.endpoints;
    config.public_key = context.updater.public_key;
    config.windows_install_mode = context.updater.windows_install_mode;
    config.current_version = context.version;
    // Yields a name and version pair, for example "keph-team/0.1.84".
    config.transport.user_agent = context.package_name + "/" + context.version;
    if (context.deployment.ca_bundle) config.transport.ca_bundle = *context.deployment.ca_bundle;
    // Taken now: once an update has replaced the file, /proc/self/exe names the old program.
    std::error_code ec;
    config.installed_program = std::filesystem::canonical("/proc/self/exe", ec);
    auto created = updater::Updater::create(std::move(config));
    if (created) {
      updater_ = std::make_shared<updater::Updater>(std::move(created).value());
    } else {
      // A failed setup does not stop start-up: updater_ stays null as the sign, and the message
      // kept here answers each later command.
      setup_error_ = created.error().message;
    }
  }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    if (!updater_) return reply.reject(setup_error_);
    const std::string command(call.command);
    std::optional<std::uint32_t> rid;
    if (command != "check") {
      // Commands other than check act on an earlier find, so the rid is required before a thread
      // is started. A misspelt command without a rid therefore gets the rid message, not "unknown
      // command".
      rid = handle_arg(call.args, "rid");
      if (!rid) return reply.reject("invalid args `rid` for command `" + command + "`: expected a resource id");
    }
    // Network and disk work stays off the main thread, on a thread of its own: a download may
    // take minutes and must not hold up the runtime's few workers (desktop recovery runs there).
    std::thread([this, command, rid, reply] { run(command, rid, reply); }).detach();
  }

  // UpdaterAccess, for desktop recovery.
  std::optional<shell::AvailableUpdate> check_for_update() override {
    if (!updater_) throw std::runtime_error(setup_error_);
    auto found = updater_->check();
    if (!found) throw std::runtime_error(found.error().message);
    if (!found.value()) return std::nullopt;
    const auto& u = *found.value();
    std::lock_guard lock(mu_);
    recovery_update_ = u;
    return shell::AvailableUpdate{u.version, u.current_version, u.notes.value_or(""), u.date.value_or("")};
  }

  void download_and_install(const shell::AvailableUpdate& update) override {
    std::optional<updater::Update> found;
    {
      std::lock_guard lock(mu_);
      // The AvailableUpdate handed out by the check has no download address or signature, so the
      // full record is looked up again by its version.
      if (recovery_update_ && recovery_update_->version == update.version) found = recovery_update_;
    }
    if (!found) throw std::runtime_error("no update " + update.version + " was found by a check");
    // updater_ cannot be null here, because recovery_update_ is set only after a check made
    // through it. The empty events leave progress unreported.
    if (auto r = updater_->download_and_install(*found, {}); !r) throw std::runtime_error(r.error().message);
  }

 private:
  // One find of the page. The package stays empty until a download succeeds, and a further
  // download replaces it. Threads hold the entry by shared_ptr, so erasing it from the map does
  // not destroy it under a thread that still uses it.
  struct Entry {
    updater::Update update;
    std::optional<updater::VerifiedPackage> package;
  };

  void run(const std::string& command, std::optional<std::uint32_t> rid, const shell::CommandReply& reply) {
    if (command == "check") {
      auto found = updater_->check();
      if (!found) return reply.reject(found.error().message);
      if (!found.value()) return reply.resolve(nullptr);
      const auto& u = *found.value();
      std::lock_guard lock(mu_);
      const std::uint32_t id = next_id_++;
      entries_[id] = std::make_shared<Entry>(Entry{u, std::nullopt});
      return reply.resolve({{"rid", id},
                            {"version", u.version},
                            {"currentVersion", u.current_version},
                            {"body", u.notes ? nlohmann::json(*u.notes) : nlohmann::json(nullptr)},
                            {"date", u.date ? nlohmann::json(*u.date) : nlohmann::json(nullptr)}});
    }
    std::shared_ptr<Entry> entry;
    {
      std::lock_guard lock(mu_);
      if (auto it = entries_.find(*rid); it != entries_.end()) entry = it->second;
    }
    if (!entry) return reply.reject("unknown update " + std::to_string(*rid));
    // download_and_install passes through this block and the next; install alone relies on the
    // package an earlier download left in the entry.
    if (command == "download" || command == "download_and_install") {
      auto package = updater_->download(entry->update, progress_events(*rid));
      if (!package) return reply.reject(package.error().message);
      entry->package.emplace(std::move(package).value());
    }
    if (command == "install" || command == "download_and_install") {
      if (!entry->package) return reply.reject("the update has not been downloaded");
      if (auto r = updater_->install(*entry->package); !r) return reply.reject(r.error().message);
      std::lock_guard lock(mu_);
      // Reached only after a successful install. A failed one returns above with the entry kept,
      // so the page can repeat install with the same rid and no new download.
      entries_.erase(*rid);
    } else if (command != "download") {
      return reply.reject("unknown command updater." + command);
    }
    reply.resolve(nullptr);
  }

  // Progress goes out in steps of at least 64 KiB (the page adds the lengths up), so a large
  // package does not flood the page with thousands of events.
  updater::DownloadEvents progress_events(std::uint32_t rid) const {
    const shell::AppHandle app = *app_;
    // Shared on the heap because the callbacks are separate copies: the chunk callback adds to the
    // counter, while the copies of flush read and clear it.
    auto pending = std::make_shared<std::size_t>(0);
    auto flush = [app, rid, pending] {
      if (*pending == 0) return;
      app.emit(kProgressEvent, {{"rid", rid}, {"event", "Progress"}, {"data", {{"chunkLength", *pending}}}});
      *pending = 0;
    };
    return updater::DownloadEvents{
        [app, rid](std::optional<std::uint64_t> length) {
          app.emit(kProgressEvent, {{"rid", rid},
                                    {"event", "Started"},
                                    {"data", {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json()}}}});
        },
        [pending, flush](std::size_t chunk) {
          *pending += chunk;
          // With 40 KiB chunks the first is held back; the second makes 80 KiB, which goes out as
          // one event, and counting restarts at 0.
          if (*pending >= 64 * 1024) flush();
        },
        [app, rid, flush] {
          // The remainder below 64 KiB must go out before Finished, or the lengths the page adds
          // up would fall short.
          flush();
          app.emit(kProgressEvent, {{"rid", rid}, {"event", "Finished"}});
        }};
  }

  std::unique_ptr<shell::AppHandle> app_;
  std::shared_ptr<updater::Updater> updater_;
  std::string setup_error_ = "the updater is not configured";
  std::mutex mu_;
  std::map<std::uint32_t, std::shared_ptr<Entry>> entries_;
  std::optional<updater::Update> recovery_update_;
  std::uint32_t next_id_ = 1;
};

}  // namespace

std::unique_ptr<shell::Facility> make_updater_facility() { return std::make_unique<UpdaterFacility>(); }

}  // namespace keph::facilities
