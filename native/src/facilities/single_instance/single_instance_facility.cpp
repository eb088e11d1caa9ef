/*
 * Keeps one running copy per user and identifier by means of a Unix socket. At start a launch
 * tries to connect: if a copy answers, it sends its directory and arguments as one JSON line,
 * waits for "OK" and exits before a window opens; otherwise it binds the socket and becomes the
 * running copy. From then on a thread accepts later launches and emits each as an event. Shutdown
 * wakes that thread, joins it and removes the socket file.
 */
#include "facilities/single_instance/single_instance_facility.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "shell/app_context.h"
#include "shell/ipc_message.h"
#include "shell/json_depth.h"

namespace keph::facilities {
namespace {

constexpr std::size_t kMaxHandOverBytes = 1u << 20;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  // Moving leaves -1 behind, so each descriptor is closed by one owner only.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

std::string errno_text() { return std::strerror(errno); }

sockaddr_un address_of(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // ">=" keeps room for the terminating NUL that the copy below includes.
  if (text.size() >= sizeof address.sun_path) {
    throw shell::FacilityError("single-instance socket path too long: " + text);
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

void set_timeout(int fd, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads byte by byte up to a newline, which is not returned. A limit of 16 accepts 16 characters
// plus the newline; a 17th character, a timeout or an early close gives nullopt.
std::optional<std::string> read_line(int fd, std::size_t limit) {
  std::string line;
  char c = 0;
  while (line.size() <= limit) {
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}

std::string current_directory() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

class SingleInstanceFacility final : public shell::Facility {
 public:
  explicit SingleInstanceFacility(std::vector<std::string> arguments)
      : arguments_(std::move(arguments)) {}
  ~SingleInstanceFacility() override { stop(); }

  std::string_view name() const override { return "single_instance"; }

  void initialise(shell::AppHandle app) override {
    path_ = single_instance_socket_path(app.context().identifier);
    const sockaddr_un address = address_of(path_);
    // Each round tries to reach a running copy and then to become it. Losing the bind to another
    // launch leads to a new round, where the connect should find the winner.
    for (int attempt = 0; attempt < 5; ++attempt) {
      Fd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
      if (probe.get() < 0) throw shell::FacilityError("socket: " + errno_text());
      if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
          0) {
        hand_over(probe.get());
        throw shell::ExitBeforeWindow{0};
      }
      // A refused connection means the file exists but nobody listens; it must go, or bind would
      // fail with EADDRINUSE.
      if (errno == ECONNREFUSED) ::unlink(path_.c_str());  // a crashed copy left it behind
      Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
      if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
          0) {
        if (errno == EADDRINUSE) continue;  // another launch won the race: talk to it
        throw shell::FacilityError("single-instance bind: " + errno_text());
      }
      ::chmod(path_.c_str(), 0600);
      if (::listen(listener.get(), 8) != 0) throw shell::FacilityError("listen: " + errno_text());
      // The listener must be in place before the thread starts, since accept_loop reads it.
      listener_ = std::move(listener);
      accept_thread_ = std::thread([this, app] { accept_loop(app); });
      return;
    }
    throw shell::FacilityError("could not become or reach the running instance");
  }

  void invoke(const shell::Invocation& call, shell::CommandReply reply) override {
    reply.reject("unknown command single_instance." + std::string(call.command));
  }

  void shutdown() override { stop(); }

 private:
  void hand_over(int fd) {
    set_timeout(fd, 5);
    const nlohmann::json message{{"cwd", current_directory()}, {"argv", arguments_}};
    // Arguments may hold bytes that are not UTF-8; the replace handler substitutes them where dump
    // would otherwise throw. JSON escapes newlines, so the message stays on one line.
    if (!write_all(fd,
                   message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
      throw shell::FacilityError("could not hand the launch to the running instance");
    }
    const auto answer = read_line(fd, 16);
    if (!answer || *answer != "OK") {
      throw shell::FacilityError("the running instance did not accept the launch");
    }
  }

  void accept_loop(shell::AppHandle app) {
    for (;;) {
      Fd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      // Checked before the accept result, because stop() makes accept fail on purpose.
      if (stopping_.load()) return;
      if (client.get() < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      ucred peer{};
      socklen_t size = sizeof peer;
      if (::getsockopt(client.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
          peer.uid != ::getuid()) {
        continue;  // another user's process has nothing to say to this copy
      }
      // Clients are served one after another, so a timeout on each receive and send stops a silent
      // one from blocking later launches.
      set_timeout(client.get(), 2);
      const auto line = read_line(client.get(), kMaxHandOverBytes);
      if (!line || !shell::json_nesting_within(*line, shell::kMaxNestingDepth)) continue;
      // With exceptions off, bad JSON gives a discarded value, which the is_object test below
      // rejects.
      const auto message = nlohmann::json::parse(*line, nullptr, false);
      if (!message.is_object() || !message.contains("argv") || !message["argv"].is_array())
        continue;
      // Answered before the event is emitted, so the waiting launch need not wait for its
      // handling.
      write_all(client.get(), "OK\n");
      app.emit(kSecondLaunchEvent, message);
    }
  }

  void stop() {
    // Both shutdown() and the destructor come here; the exchange lets only the first call act. The
    // flag must be set before the socket is shut down, so the woken thread sees it.
    if (stopping_.exchange(true)) return;
    // A launch that handed over has no listener, so it leaves the running copy's socket file
    // alone.
    if (listener_.get() >= 0) {
      ::shutdown(listener_.get(), SHUT_RDWR);
      if (accept_thread_.joinable()) accept_thread_.join();
      ::unlink(path_.c_str());
      // Closed only after the join, while no thread can still be using the descriptor.
      listener_.reset();
    }
  }

  std::vector<std::string> arguments_;
  std::filesystem::path path_;
  Fd listener_;
  std::thread accept_thread_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

std::filesystem::path single_instance_socket_path(const std::string& identifier) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && runtime[0] == '/' && std::filesystem::is_directory(runtime)) {
    return std::filesystem::path(runtime) / (identifier + ".sock");
  }
  const uid_t uid = ::getuid();
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  const auto folder = base / (identifier + "-" + std::to_string(uid));
  // An existing folder is accepted here and examined below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw shell::FacilityError("cannot create " + folder.string() + ": " + errno_text());
  }
  struct stat info {};
  // lstat does not follow a symbolic link, so a link is refused as not being a directory. The mask
  // 077 demands no access for others: 0700 leaves 0 and passes, 0755 leaves 055 and is refused.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
      (info.st_mode & 077) != 0) {
    throw shell::FacilityError("refusing the single-instance folder " + folder.string() +
                               ": not a private folder of this user");
  }
  return folder / (identifier + ".sock");
}

std::unique_ptr<shell::Facility> make_single_instance_facility(std::vector<std::string> arguments) {
  return std::make_unique<SingleInstanceFacility>(std::move(arguments));
}

}  // namespace keph::facilities
