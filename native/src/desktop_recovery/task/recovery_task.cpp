/*
 * Carries recovery through in a fixed order: obtain the updater, check, prompt, install, restart.
 * Each step runs only if the one before it succeeded and gave a reason to go on, so a restart
 * always follows a successful install. Failures travel as Result values and end in a single log
 * line.
 */
#include "desktop_recovery/task/recovery_task.h"

#include <cstdio>
#include <exception>
#include <future>
#include <thread>

namespace keph::desktop_recovery {

void write_recovery_log_line(const std::string& line) {
  const std::string text = "[desktop-recovery] " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

namespace {

// The prompt runs as a blocking job of its own; a job that fails (throws, or cannot start)
// is reported as such rather than taken for an answer.
Result<bool> run_prompt_job(RecoveryHost& host, const RecoveryPrompt& prompt) {
  try {
    // The job gets its own copy of the prompt but only a reference to the host, which is enough
    // because get() waits for the job to end. get() also rethrows what the job threw, and
    // std::async throws if it cannot start a thread, so both cases reach the handlers below.
    auto job = std::async(std::launch::async, [&host, prompt] { return host.show_recovery_prompt(prompt); });
    return job.get();
  } catch (const std::exception& e) {
    return make_error(e.what());
  } catch (...) {
    return make_error("the prompt ended abnormally");
  }
}

}  // namespace

void run_desktop_recovery(RecoveryHost& host, const RecoveryLog& log) {
  auto updater = host.obtain_updater();
  if (!updater) {
    log("failed to initialize updater: " + updater.error().message);
    return;
  }
  auto check = updater.value()->check();
  if (!check) {
    log("failed to check for update: " + check.error().message);
    return;
  }
  if (!check.value()) return;

  const RecoveryPrompt prompt = recovery_prompt_text(*check.value());
  auto accepted = run_prompt_job(host, prompt);
  if (!accepted) {
    log("failed to show update prompt: " + accepted.error().message);
    return;
  }
  if (!accepted.value()) return;

  if (auto installed = updater.value()->download_and_install(); !installed) {
    log("failed to install recovery update: " + installed.error().message);
    return;
  }
  host.restart();
}

void run_startup_watchdog(const std::function<void()>& begin_desktop_recovery, std::chrono::nanoseconds delay) {
  std::this_thread::sleep_for(delay);
  begin_desktop_recovery();
}

}  // namespace keph::desktop_recovery
