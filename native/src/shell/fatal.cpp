/*
 * Reports a last message and ends the process at once.
 */
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace keph::shell {

void fatal_exit(std::string_view message) {
  const std::string line = std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  // _Exit runs no destructors or exit handlers and may leave buffers unwritten, so all output
  // streams are flushed first.
  std::fflush(nullptr);
  std::_Exit(kFatalExitCode);
}

}  // namespace keph::shell
