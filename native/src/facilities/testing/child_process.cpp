/*
 * Starts programs with posix_spawnp, which looks names up in PATH, and brings their output back
 * through pipes. run_command feeds the input, collects the output to its end and then reaps the
 * child. ChildProcess leaves its child running and gives out the output by line until it is
 * destroyed. The pipes are close-on-exec, so a child keeps only the ends copied onto its standard
 * streams.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace keph::testing {
namespace {

pid_t spawn_with_pipes(const std::vector<std::string>& argv, int stdin_fd, int stdout_fd, bool merge_stderr) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the call; the cast is needed because
  // posix_spawnp takes non-const strings.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A negative stdin_fd leaves the child with the caller's standard input. The copies made by dup2
  // lose the close-on-exec flag and so survive the start of the program.
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdin_fd, 0);
  posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  if (merge_stderr) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 2);
  pid_t pid = -1;
  // Returns the error number itself and does not use -1 with errno.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

}  // namespace

CommandOutput run_command(const std::vector<std::string>& argv, const std::string& input) {
  int in_pipe[2], out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // The child has its own copies after this, so the parent closes these two ends. With out_pipe[1]
  // still open here, the read loop below would never see end of file.
  const pid_t pid = spawn_with_pipes(argv, in_pipe[0], out_pipe[1], true);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  // Writing on a second thread prevents a deadlock when the child fills its output pipe before it
  // has read all its input. Closing the descriptor then tells the child that the input is over.
  std::thread writer([fd = in_pipe[1], input] {
    std::size_t off = 0;
    while (off < input.size()) {
      const ssize_t n = ::write(fd, input.data() + off, input.size() - off);
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  CommandOutput result;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out_pipe[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
  ::close(out_pipe[0]);
  writer.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and is reported as -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int out_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = spawn_with_pipes(argv, -1, out_pipe[1], false);
  ::close(out_pipe[1]);
  out_fd_ = out_pipe[0];
}

ChildProcess::~ChildProcess() {
  // The guard matters because kill with -1 would signal every process the user may reach. The
  // signal comes before the wait, since a server would not end by itself.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (out_fd_ >= 0) ::close(out_fd_);
}

// One read may bring several lines or part of one: from "a\nbc" this returns "a" and keeps "bc"
// for the next call.
std::string ChildProcess::read_line() {
  for (;;) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    char buf[1024];
    const ssize_t n = ::read(out_fd_, buf, sizeof buf);
    // At the end of output an unfinished last line is handed out once; after that the buffer is
    // empty and so is the result.
    if (n <= 0) return std::exchange(buffer_, std::string());
    buffer_.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace keph::testing
