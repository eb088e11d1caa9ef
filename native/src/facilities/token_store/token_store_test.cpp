/*
 * Checks the token store against four kinds of keyring: none, one that blocks, one that refuses,
 * and a real one. The first three run in this process, with environment changes or fake keyrings.
 * The real one needs its own session bus, so a test starts this same binary again inside a private
 * session and runs only the inner test there. An environment variable tells the two runs apart.
 */
#include "token_store/token_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace keph::token_store {
namespace {

using keph::testing::read_text_file;
using keph::testing::run_command;
using keph::testing::TempDir;
namespace fs = std::filesystem;

constexpr const char* kService = "com.hollin.keph-team";
constexpr const char* kToken = "tok-3f9a1c77e2d54b0b";

// Searches file contents at every depth, to show that a token was not written out in plain text. A
// folder that cannot be opened counts as having no match.
bool any_file_contains(const fs::path& dir, const std::string& needle) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file(ec) && read_text_file(it->path()).find(needle) != std::string::npos) return true;
  }
  return false;
}

// Sets or, with a null value, unsets a variable and puts the earlier state back at scope end. The
// name pointer is kept, not copied, so it must outlive the object; the tests pass literals.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TokenStore, WithoutAKeyringTokensLiveInMemoryForTheRun) {
  TempDir home("keph-tokens");
  // Both variables must go, since either one can lead the store to a bus.
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  // Points at the empty folder, so that a token file written under HOME would be found below.
  ScopedEnv home_env("HOME", home.path().c_str());
  {
    TokenStore store(kService);
    EXPECT_FALSE(store.using_keyring());
    EXPECT_FALSE(store.get("scope-a"));
    ASSERT_TRUE(store.set("scope-a", kToken));
    ASSERT_TRUE(store.set("scope-b", "other"));
    EXPECT_EQ(store.get("scope-a"), kToken);
    ASSERT_TRUE(store.remove("scope-a"));
    EXPECT_FALSE(store.get("scope-a"));
    EXPECT_EQ(store.get("scope-b"), "other");
  }
  // A second store stands for the next run: memory is not shared between them.
  TokenStore next_run(kService);
  EXPECT_FALSE(next_run.get("scope-b"));
  EXPECT_FALSE(any_file_contains(home.path(), kToken));
}

// A keyring that holds every call until the test lets it go, as a locked keyring does while its
// unlock prompt waits for a person.
class HeldKeyring final : public Keyring {
 public:
  Result<std::optional<std::string>> lookup(const std::string& scope) override {
    wait("lookup " + scope);
    // This answer comes after the time-out and is discarded, so the test never sees it from get().
    return std::optional<std::string>("stale-token");
  }
  Result<void> store(const std::string& scope, const std::string&) override {
    wait("store " + scope);
    return {};
  }
  Result<void> clear(const std::string& scope) override {
    wait("clear " + scope);
    return {};
  }
  void release() {
    {
      std::lock_guard lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
  }
  // The calls that reached the keyring, in order, once `count` of them have.
  std::vector<std::string> calls(std::size_t count) {
    std::unique_lock lock(mu_);
    // The limit turns a missing call into a failed comparison instead of a hang.
    cv_.wait_for(lock, std::chrono::seconds(20), [&] { return calls_.size() >= count; });
    return calls_;
  }

 private:
  void wait(std::string call) {
    std::unique_lock lock(mu_);
    calls_.push_back(std::move(call));
    // Wakes calls(), which shares this condition variable with the held calls.
    cv_.notify_all();
    // released_ is never reset, so calls made after release() pass straight through.
    cv_.wait(lock, [&] { return released_; });
  }
  std::mutex mu_;
  std::condition_variable cv_;
  bool released_ = false;
  std::vector<std::string> calls_;
};

// Answers at once with an error, which takes the refusal path and not the time-out path.
class FailingKeyring final : public Keyring {
 public:
  Result<std::optional<std::string>> lookup(const std::string&) override { return make_error("locked"); }
  Result<void> store(const std::string&, const std::string&) override { return make_error("locked"); }
  Result<void> clear(const std::string&) override { return make_error("locked"); }
};

TEST(TokenStore, AKeyringThatDoesNotAnswerInTimeLeavesTokensInMemoryForTheRun) {
  auto keyring = std::make_shared<HeldKeyring>();
  {
    // Short, because the first get() waits it out in full.
    TokenStore store(keyring, std::chrono::milliseconds(200));
    EXPECT_TRUE(store.using_keyring());
    EXPECT_FALSE(store.get("scope-a"));  // the lookup is still waiting for its prompt
    EXPECT_FALSE(store.using_keyring());
    ASSERT_TRUE(store.set("scope-a", kToken));
    EXPECT_EQ(store.get("scope-a"), kToken);
    ASSERT_TRUE(store.remove("scope-a"));
    EXPECT_FALSE(store.get("scope-a"));
    // Nothing after the time-out waited on the keyring: only the one lookup reached it so far.
    EXPECT_EQ(keyring->calls(1), std::vector<std::string>{"lookup scope-a"});
  }
  // When the keyring answers at last, the copies it may hold of what the page wrote are removed.
  keyring->release();
  // The lookup came from get(), the first clear from set() and the second from remove(). The two
  // clears were queued behind the held lookup and run although the store has been destroyed.
  EXPECT_EQ(keyring->calls(3), (std::vector<std::string>{"lookup scope-a", "clear scope-a", "clear scope-a"}));
}

TEST(TokenStore, AKeyringThatRefusesLeavesTokensInMemoryForTheRun) {
  // A generous time-out, so that the refusal and not the clock causes the switch.
  TokenStore store(std::make_shared<FailingKeyring>(), std::chrono::milliseconds(5000));
  ASSERT_TRUE(store.set("scope-a", kToken));
  EXPECT_FALSE(store.using_keyring());
  EXPECT_EQ(store.get("scope-a"), kToken);
  ASSERT_TRUE(store.remove("scope-a"));
  EXPECT_FALSE(store.get("scope-a"));
}

// The keyring half runs in a private session bus with an unlocked gnome-keyring of its own.
TEST(TokenStore, KeyringRoundTripInAPrivateSession) {
  // Keeps the inner process from starting yet another session.
  if (std::getenv("KEPH_TOKEN_STORE_INNER")) GTEST_SKIP() << "inner run";
  TempDir data("keph-keyring");
  ScopedEnv inner("KEPH_TOKEN_STORE_INNER", "1");
  // gnome-keyring keeps its files under this folder, which lets the last check search them for the
  // plain token.
  ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  // The path becomes $0 of the shell command, which then runs this binary in its own place.
  const auto self = fs::read_symlink("/proc/self/exe").string();
  const auto r = run_command(
      {"dbus-run-session", "--", "sh", "-c",
       "printf %s test-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec \"$0\" "
       "--gtest_filter=TokenStoreKeyring.*",
       self});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // The exit code is also 0 when the filter matches nothing or the test is skipped, so the count
  // of passed tests is checked as well.
  EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
  EXPECT_FALSE(any_file_contains(data.path(), kToken));
}

TEST(TokenStoreKeyring, StoresReadsAndDeletes) {
  if (!std::getenv("KEPH_TOKEN_STORE_INNER")) GTEST_SKIP() << "runs inside KeyringRoundTripInAPrivateSession";
  {
    TokenStore store(kService);
    ASSERT_TRUE(store.set("scope-a", "first"));
    // The second set must replace the first value, as the later read shows.
    ASSERT_TRUE(store.set("scope-a", kToken));
    ASSERT_TRUE(store.set("scope-b", "other"));
    EXPECT_TRUE(store.using_keyring());
  }
  // A fresh store has empty memory, so these values can only come from the keyring.
  TokenStore again(kService);
  EXPECT_EQ(again.get("scope-a"), kToken);
  EXPECT_EQ(again.get("scope-b"), "other");
  ASSERT_TRUE(again.remove("scope-a"));
  EXPECT_FALSE(again.get("scope-a"));
  EXPECT_TRUE(again.using_keyring());
  // scope-b is still stored, but under kService, so another service name must not find it.
  EXPECT_FALSE(TokenStore("another.program").get("scope-b"));
}

}  // namespace
}  // namespace keph::token_store
