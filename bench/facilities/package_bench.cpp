// Signature verification and installation of a 30 MiB package: time and peak memory, each
// measured in a fresh child process so that one measurement's peak does not hide another's.
#include <sodium.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "testing/release_host.h"
#include "updater/minisign.h"
#include "updater/package_install.h"
#include "updater/updater.h"

using namespace keph;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Travels through a pipe as raw bytes, so it must stay trivially copyable: a string or pointer
// member would mean nothing in the parent.
struct Figures {
  double ms = 0;
  long baseline_kib = 0;
  long peak_kib = 0;
};

// On Linux ru_maxrss is in KiB. It is a high-water mark that does not fall when memory is freed.
long max_rss_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The job runs in a forked copy of this process. What it changes in memory is lost when the child
// exits; only its files and the Figures sent through the pipe remain. The parent waits for the
// child, so measurements never overlap.
Figures measure_in_child(const std::function<bool()>& job) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    Figures f;
    // Taken before the job, so that row can subtract what the child already held at its start.
    f.baseline_kib = max_rss_kib();
    const auto t = Clock::now();
    const bool ok = job();
    f.ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    f.peak_kib = max_rss_kib();
    // A negative time marks failure, and row prints FAILED for it.
    if (!ok) f.ms = -1;
    (void)!::write(fds[1], &f, sizeof f);
    ::_exit(0);
  }
  ::close(fds[1]);
  Figures f;
  (void)!::read(fds[0], &f, sizeof f);
  ::close(fds[0]);
  ::waitpid(pid, nullptr, 0);
  return f;
}

// The time is cut to six characters: 12.345678 becomes 12.345. The temporary string lives until
// printf returns, so its c_str() stays valid for the call.
void row(const char* what, const Figures& f) {
  std::printf("| %s | %s | %.1f MiB | +%.1f MiB |\n", what, f.ms < 0 ? "FAILED" : (std::to_string(f.ms).substr(0, 6) + " ms").c_str(),
              static_cast<double>(f.peak_kib) / 1024.0, static_cast<double>(f.peak_kib - f.baseline_kib) / 1024.0);
}

}  // namespace

int main() {
  // Only a negative result is a failure; sodium_init returns 1 when the library was already
  // initialised.
  if (sodium_init() < 0) return 1;
  testing::ReleaseHost host;
  constexpr std::size_t kSize = 30 * 1024 * 1024;
  std::string content = testing::fake_program("bench");
  content.resize(kSize);
  // Random bytes replace all but the first 16, which keep the start of the fake program.
  randombytes_buf(content.data() + 16, kSize - 16);
  const fs::path package = host.root() / "big.bin";
  testing::write_text_file(package, content);
  // Releases the 30 MiB before the first fork; otherwise the children would inherit the buffer and
  // it would blur their memory figures.
  content.clear();
  content.shrink_to_fit();
  const auto prehashed = testing::minisign_sign(host.keys(), package, false);
  const std::string legacy_sig = testing::minisign_sign(host.keys(), package, true);
  const auto key = updater::parse_public_key(host.keys().public_base64).value();
  const fs::path app = host.dir() / "app";
  fs::create_directories(app);
  const fs::path program = app / "keph-agent-ridor";
  // Gives the install an existing program to replace.
  testing::write_text_file(program, testing::fake_program("old"));

  std::printf("| 30 MiB package | time | peak RSS | peak above start |\n|---|---|---|---|\n");
  for (int run = 0; run < 2; ++run) {  // the second run sees a warm page cache
    row("verify, prehashed (default)", measure_in_child([&] {
          return verify_file(package, updater::parse_signature(prehashed).value(), key).ok();
        }));
    row("verify, legacy (file mapped)", measure_in_child([&] {
          return verify_file(package, updater::parse_signature(legacy_sig).value(), key).ok();
        }));
    row("install (copy beside, fsync, rename)",
        measure_in_child([&] { return updater::install_package(package, program).ok(); }));
  }
  // The manifest offers 0.1.85 while the configuration below says 0.1.84, so the check has a newer
  // version to find.
  host.write_manifest("big.json", "0.1.85", "linux-x86_64", host.url("big.bin"), prehashed);
  row("check + download + verify + install over loopback HTTPS", measure_in_child([&] {
        updater::UpdaterConfig config;
        config.endpoints = {host.url("big.json")};
        config.public_key = host.keys().public_base64;
        config.current_version = "0.1.84";
        config.target = "linux-x86_64";
        config.installed_program = program;
        config.transport.ca_bundle = host.pki().ca_cert;
        auto u = updater::Updater::create(config).value();
        auto update = u.check().value();
        // Finding no update counts as a failure too, since the download and install would then go
        // unmeasured.
        return update && u.download_and_install(*update, {}).ok();
      }));
  return 0;
}
