/*
 * Exercises the recovery task from the creation of the updater to the restart. CoreUpdater adapts
 * the updater core to the task's interface, and ScriptedHost plays the application. The tests
 * publish a release on a host shared by the suite, call run(), and judge the outcome by the log
 * lines, the installed program file and the restart count. The last test covers the watchdog
 * alone.
 */
#include "desktop_recovery/task/recovery_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "testing/release_host.h"
#include "updater/updater.h"

namespace keph::desktop_recovery {
namespace {

using namespace keph::testing;
namespace fs = std::filesystem;

// The updater configuration and the published manifests must agree on this value for an update to
// be found; the "unknown target" row publishes a different one on purpose.
constexpr const char* kTarget = "linux-x86_64";

// The updater facility's core, as the task sees it.
class CoreUpdater : public RecoveryUpdater {
 public:
  explicit CoreUpdater(updater::Updater core) : core_(std::move(core)) {}
  Result<std::optional<std::string>> check() override {
    auto r = core_.check();
    if (!r) return r.error();
    // The whole update is kept here because the core needs it for the download, while the task's
    // interface passes on only the version text.
    found_ = r.value();
    return found_ ? std::optional<std::string>(found_->version) : std::nullopt;
  }
  // Relies on an earlier check() that found an update, since found_ is dereferenced directly.
  // run_desktop_recovery keeps to that order.
  Result<void> download_and_install() override { return core_.download_and_install(*found_, {}); }

 private:
  updater::Updater core_;
  std::optional<updater::Update> found_;
};

// The application as the task sees it: a real updater against the loopback release host, a
// scripted answer to the prompt, and a record of restarts.
class ScriptedHost : public RecoveryHost {
 public:
  // Has no default, so it must be set before the task runs; the fixture's SetUp does that, and a
  // row may replace it to make the first step fail.
  std::function<Result<std::shared_ptr<RecoveryUpdater>>()> updater;
  std::function<bool(const RecoveryPrompt&)> answer = [](const RecoveryPrompt&) { return true; };
  std::vector<RecoveryPrompt> prompts;
  // Written on the prompt's thread and read by the test after the run. The task has waited for
  // that job by then, so no lock is needed.
  std::thread::id prompt_thread;
  int restarts = 0;

  Result<std::shared_ptr<RecoveryUpdater>> obtain_updater() override { return updater(); }
  bool show_recovery_prompt(const RecoveryPrompt& prompt) override {
    prompts.push_back(prompt);
    prompt_thread = std::this_thread::get_id();
    return answer(prompt);
  }
  void restart() override { ++restarts; }
};

// Gives each test an installed 0.1.84 program in a temporary directory, an English locale and a
// host that says yes. Only the release host outlives a test, so files published by an earlier test
// are still there until they are overwritten.
class RecoveryTaskTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host_ = new ReleaseHost(); }
  static void TearDownTestSuite() { delete host_; }

  void SetUp() override {
    // Tests read this file back afterwards: unchanged 0.1.84 content shows that nothing was
    // installed.
    write_text_file(program_, fake_program("0.1.84"));
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    app_.answer = [](const RecoveryPrompt&) { return true; };
    app_.prompts.clear();
    app_.restarts = 0;
    // Builds a new updater on each call, so no found update carries over from one run to the next.
    // The endpoint, the public key and the CA certificate come from the release host, which is
    // what lets its packages pass verification.
    app_.updater = [this]() -> Result<std::shared_ptr<RecoveryUpdater>> {
      updater::UpdaterConfig config;
      config.endpoints = {host_->url("recovery.json")};
      config.public_key = host_->keys().public_base64;
      config.current_version = "0.1.84";
      config.target = kTarget;
      config.installed_program = program_;
      config.transport.ca_bundle = host_->pki().ca_cert;
      auto u = updater::Updater::create(config);
      if (!u) return u.error();
      return std::shared_ptr<RecoveryUpdater>(std::make_shared<CoreUpdater>(std::move(u).value()));
    };
  }

  std::vector<std::string> run() {
    std::vector<std::string> lines;
    // Adds the same prefix as write_recovery_log_line, so expected lines can be written as they
    // would appear on standard error.
    run_desktop_recovery(app_, [&](const std::string& line) { lines.push_back("[desktop-recovery] " + line); });
    return lines;
  }

  static ReleaseHost* host_;
  // Must stay ahead of program_, whose initialiser uses it; members are initialised in the order
  // of their declaration.
  TempDir dir_{"keph-recovery"};
  fs::path program_ = dir_ / "keph-agent-ridor";
  ScriptedHost app_;
};
ReleaseHost* RecoveryTaskTest::host_ = nullptr;

TEST_F(RecoveryTaskTest, YesInstallsTheUpdateAndRestartsWithoutAMessage) {
  host_->publish("recovery.json", "0.1.85", "recovery.bin", fake_program("0.1.85"), kTarget);
  EXPECT_TRUE(run().empty());
  ASSERT_EQ(app_.prompts.size(), 1u);
  EXPECT_EQ(app_.prompts[0].title, "Startup recovery update");
  EXPECT_NE(app_.prompts[0].message.find("Version 0.1.85 is available"), std::string::npos);
  // The main test thread is still running here, so its id cannot have been reused for the prompt's
  // thread.
  EXPECT_NE(app_.prompt_thread, std::this_thread::get_id());  // the prompt is a blocking job of its own
  EXPECT_EQ(read_text_file(program_), fake_program("0.1.85"));
  EXPECT_EQ(app_.restarts, 1);
}

TEST_F(RecoveryTaskTest, SilentEndings) {
  struct Case {
    const char* what;
    const char* version;
    bool answer;
    std::size_t prompts;
  };
  const Case cases[] = {
      {"no newer version", "0.1.84", true, 0},
      {"the user declines", "0.1.85", false, 1},
  };
  for (const auto& c : cases) {
    // With 0.1.84 the host offers the version already running, so check() finds nothing and the
    // prompt is never reached. With 0.1.85 the prompt appears once and its answer ends the task.
    host_->publish("recovery.json", c.version, "recovery.bin", fake_program(c.version), kTarget);
    app_.prompts.clear();
    app_.answer = [&](const RecoveryPrompt&) { return c.answer; };
    EXPECT_TRUE(run().empty()) << c.what;
    EXPECT_EQ(app_.prompts.size(), c.prompts) << c.what;
    EXPECT_EQ(read_text_file(program_), fake_program("0.1.84")) << c.what;
    EXPECT_EQ(app_.restarts, 0) << c.what;
  }
}

TEST_F(RecoveryTaskTest, FailureTable) {
  // A second key pair, unknown to the updater's configuration, for the row whose package is signed
  // by the wrong key.
  const MinisignKeys other = make_minisign_keys(host_->dir().path(), "stranger");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string line;  // the beginning of the one line written
  };
  const Case cases[] = {
      {"updater cannot be obtained",
       [&] { app_.updater = [] { return Result<std::shared_ptr<RecoveryUpdater>>(make_error("no context")); }; },
       "[desktop-recovery] failed to initialize updater: no context"},
      {"unknown target",
       [&] { host_->publish("recovery.json", "0.1.85", "recovery.bin", fake_program("0.1.85"), "windows-x86_64"); },
       "[desktop-recovery] failed to check for update: the update manifest has no package for the platform linux-x86_64"},
      {"broken manifest", [&] { write_text_file(host_->root() / "recovery.json", "<html>"); },
       "[desktop-recovery] failed to check for update: the update manifest is not a JSON object"},
      {"prompt job fails",
       [&] {
         // The release itself is valid, so the run gets as far as the prompt and the exception is
         // the only cause of failure.
         host_->publish("recovery.json", "0.1.85", "recovery.bin", fake_program("0.1.85"), kTarget);
         app_.answer = [](const RecoveryPrompt&) -> bool { throw std::runtime_error("no display"); };
       },
       "[desktop-recovery] failed to show update prompt: no display"},
      {"tampered package",
       [&] {
         // The package is published with its signature first and overwritten afterwards, so the
         // manifest still carries the signature of the original content.
         host_->publish("recovery.json", "0.1.85", "recovery.bin", fake_program("0.1.85"), kTarget);
         write_text_file(host_->root() / "recovery.bin", fake_program("0.1.85 with a payload"));
       },
       "[desktop-recovery] failed to install recovery update: signature verification failed: the package does not "
       "match its signature"},
      {"signature by another key",
       [&] { host_->publish("recovery.json", "0.1.85", "recovery.bin", fake_program("0.1.85"), kTarget, false, &other); },
       "[desktop-recovery] failed to install recovery update: signature verification failed: the package was signed "
       "by another key"},
      {"truncated download",
       [&] {
         // The signature of the complete package goes into a second manifest whose URL asks for a
         // truncated body. The expected line shows that this is reported as a failed download, not
         // as a bad signature.
         const auto sig = host_->publish("recovery.json", "0.1.85", "recovery.bin", fake_program("0.1.85"), kTarget);
         host_->write_manifest("recovery.json", "0.1.85", kTarget, host_->url("recovery.bin") + "?truncate=5", sig);
       },
       "[desktop-recovery] failed to install recovery update: download failed: "},
  };
  for (const auto& c : cases) {
    // GoogleTest calls SetUp once for the whole test, not for each row. Without this call, a
    // replaced updater or a throwing answer would leak into the rows that follow.
    SetUp();
    c.arrange();
    const auto lines = run();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    // rfind with position 0 can match only at the start, so this tests for a prefix. The truncated
    // download row needs that, as it leaves the text after "download failed: " open.
    EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << c.what << ": " << lines[0];
    EXPECT_EQ(read_text_file(program_), fake_program("0.1.84")) << c.what;
    EXPECT_EQ(app_.restarts, 0) << c.what;
  }
}

TEST(StartupWatchdog, AsksForRecoveryOnceAfterItsDelay) {
  std::atomic<int> calls = 0;
  const auto start = std::chrono::steady_clock::now();
  run_startup_watchdog([&] { ++calls; }, std::chrono::milliseconds(200));
  EXPECT_EQ(calls, 1);
  // Only a lower bound is checked, because sleep_for may take longer than asked on a busy machine.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

}  // namespace
}  // namespace keph::desktop_recovery
