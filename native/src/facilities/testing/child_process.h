#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace keph::testing {

struct CommandOutput {
  int exit_code = -1;
  std::string out;  // standard output and standard error together
};

// Runs a program (no shell) with `input` on its standard input and waits for it.
CommandOutput run_command(const std::vector<std::string>& argv, const std::string& input = "");

// A child whose standard output the test reads line by line; killed and reaped when the object goes.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  std::string read_line();  // empty at end of output
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string buffer_;
};

}  // namespace keph::testing
