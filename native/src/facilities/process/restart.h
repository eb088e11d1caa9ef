#pragma once
// The process facility's restart: the program is started again, in place, with the arguments
// it was started with. The program's path is taken when the program starts, not at restart:
// after an update has replaced the file, /proc/self/exe would still name the old, deleted
// program, while the path names the new one.
#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace keph::process {

struct ProgramImage {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // argv, the program name first
};

// Reads this process's program path and arguments (/proc/self/exe and /proc/self/cmdline).
Result<ProgramImage> capture_program_image();

// Replaces this process with a fresh start of `image`; returns only on failure. Call it after
// the window has gone (the caller's main loop has ended).
Result<void> exec_program(const ProgramImage& image);

}  // namespace keph::process
