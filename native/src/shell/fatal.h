#pragma once
#include <string_view>

namespace keph::shell {

constexpr int kFatalExitCode = 101;

// Writes the message as one line on standard error and ends the process with code 101.
[[noreturn]] void fatal_exit(std::string_view message);

}  // namespace keph::shell
