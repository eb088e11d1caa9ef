/*
 * Runs copies of the facility inside one test process, each in an App on a fake platform, to check
 * the hand-over, the takeover of a dead socket, the check of the peer's user and the fallback
 * folder. The fixture points XDG_RUNTIME_DIR at a folder of its own, so the sockets land there.
 * The App tests register any listener first, then initialise the facilities, and end by shutting
 * down the primary. The last test needs no App and calls the path function directly.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>

#include "facilities/single_instance/single_instance_facility.h"
#include "shell/app.h"
#include "shell/testing/fake_platform.h"

namespace keph::facilities {
namespace {

namespace fs = std::filesystem;

// Both copies in a test must carry the same identifier, because the socket is named after it:
// com.hollin.keph-test gives run/com.hollin.keph-test.sock, the path that the tests spell out by
// hand.
std::shared_ptr<shell::App> make_app(std::unique_ptr<shell::Facility> facility) {
  shell::AppContext context;
  context.identifier = "com.hollin.keph-test";
  auto app = std::make_shared<shell::App>(
      std::move(context), shell::ManagedState{}, std::make_unique<shell::testing::FakePlatform>(),
      shell::OwnCommandHandler{}, shell::CommandObserver{}, std::vector<std::string>{});
  app->add_facility(std::move(facility));
  return app;
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. An earlier program may
    // have had the same id, so its remains are cleared first.
    root_ = fs::temp_directory_path() / ("keph-si-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "run");
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("TMPDIR");
    // Removes a symbolic link itself and does not follow it, so the link made by the last test is
    // no problem here.
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(SingleInstance, SecondLaunchHandsOverItsArgumentsAndExitsZero) {
  auto primary = make_app(make_single_instance_facility({"keph-agent-ridor"}));
  std::promise<nlohmann::json> forwarded;
  // Registered before the facilities start, so that no launch can arrive unheard. The callback
  // holds a reference to the promise and may run once only, since a second set_value throws.
  primary->handle().listen(std::string(kSecondLaunchEvent),
                           [&](const nlohmann::json& launch) { forwarded.set_value(launch); });
  primary->initialise_facilities();

  // The quotes, the space and the equals sign show that an argument survives the trip through JSON
  // unchanged.
  const std::vector<std::string> argv{"keph-agent-ridor", "vorn://auth/callback?code=\"x y\""};
  auto second = make_app(make_single_instance_facility(argv));
  try {
    second->initialise_facilities();
    // Reached only when nothing was thrown; FAIL also leaves the test at once.
    FAIL() << "the second launch did not hand over";
  } catch (const shell::ExitBeforeWindow& early) {
    EXPECT_EQ(early.code, 0);
  }
  auto launch = forwarded.get_future();
  // The event may arrive after the second launch has already given up. The limit turns a lost
  // event into a failure, and stopping here keeps get() from blocking for good.
  ASSERT_EQ(launch.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const auto message = launch.get();
  EXPECT_EQ(message["argv"], nlohmann::json(argv));
  // Both copies live in this process, so the second launch's working folder is the test's own.
  EXPECT_EQ(message["cwd"], fs::current_path().string());
  primary->shutdown_facilities();
  EXPECT_FALSE(fs::exists(root_ / "run/com.hollin.keph-test.sock"));
}

TEST_F(SingleInstance, StaleSocketOfACrashedCopyIsTakenOver) {
  const fs::path path = root_ / "run/com.hollin.keph-test.sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // bind creates the socket file, and closing the descriptor does not remove it. Connecting to it
  // is then refused, just as after a crash.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // bound, never listening, file left behind
  ASSERT_TRUE(fs::exists(path));

  auto primary = make_app(make_single_instance_facility({"keph-agent-ridor"}));
  // Covers both wrong outcomes: an error because the path is already in use, and ExitBeforeWindow
  // because the dead socket was taken for a running copy.
  EXPECT_NO_THROW(primary->initialise_facilities());
  primary->shutdown_facilities();
}

TEST_F(SingleInstance, HandOversFromAnotherUserAreIgnored) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto primary = make_app(make_single_instance_facility({"keph-agent-ridor"}));
  // Atomic because the callback may run on another thread than the one that reads the count.
  std::atomic<int> launches{0};
  primary->handle().listen(std::string(kSecondLaunchEvent), [&](const nlohmann::json&) { ++launches; });
  primary->initialise_facilities();
  // Open the way on purpose, so that only the peer check stands between the two users.
  const fs::path path = root_ / "run/com.hollin.keph-test.sock";
  ::chmod(root_.c_str(), 0755);
  ::chmod((root_ / "run").c_str(), 0777);
  ::chmod(path.c_str(), 0666);

  // The child leaves through _exit on every path. A normal return would run the rest of the test
  // and TearDown a second time, and delete the folder under the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group changes first, because a process that has given up root may no longer change it.
    // The exit codes 3, 4 and 5 tell which step of the child failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // A failed connect fails the test: the child must get as far as the peer check, not be stopped
    // by file permissions.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    // The primary may close before the line is sent: that is a refusal, not a signal death.
    const char line[] = "{\"cwd\":\"/\",\"argv\":[\"x\",\"vorn://auth/callback\"]}\n";
    // The size leaves out the terminating NUL, so the message ends with its newline. MSG_NOSIGNAL
    // turns a closed peer into EPIPE instead of a deadly SIGPIPE.
    if (::send(fd, line, sizeof line - 1, MSG_NOSIGNAL) < 0 && errno != EPIPE && errno != ECONNRESET) ::_exit(5);
    char answer[4] = {};
    // Zero means the primary closed the connection and -1 that it was reset; both count as
    // refusal. A single byte received makes the child exit with 1.
    const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
    ::_exit(n > 0 ? 1 : 0);  // 0: closed without an answer
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit status has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(launches.load(), 0);
  primary->shutdown_facilities();
}

TEST_F(SingleInstance, FallbackFolderMustBePrivate) {
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", root_.c_str(), 1);
  const auto path = single_instance_socket_path("com.hollin.keph-test");
  const fs::path folder = root_ / ("com.hollin.keph-test-" + std::to_string(::getuid()));
  EXPECT_EQ(path, folder / "com.hollin.keph-test.sock");
  struct stat info {};
  // lstat does not follow links, so the mode checked is that of the entry itself.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  ::chmod(folder.c_str(), 0755);
  // Mode 0755 lets group and others read and enter. A folder that already exists with such a mode
  // must be refused, not quietly used.
  EXPECT_THROW(single_instance_socket_path("com.hollin.keph-test"), shell::FacilityError);

  fs::remove_all(folder);
  fs::create_directories(root_ / "elsewhere");
  ::chmod((root_ / "elsewhere").c_str(), 0700);
  // The link leads to a folder with mode 0700 and the same owner, so only the link itself can be
  // the reason for the refusal.
  fs::create_directory_symlink(root_ / "elsewhere", folder);
  EXPECT_THROW(single_instance_socket_path("com.hollin.keph-test"), shell::FacilityError);
}

}  // namespace
}  // namespace keph::facilities
