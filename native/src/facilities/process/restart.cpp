/*
 * Records how this process was started and can later replace it with a fresh run of the same
 * command line. The capture has to come first, as its result is the only input of the exec step.
 */
#include "process/restart.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace keph::process {

Result<ProgramImage> capture_program_image() {
  std::error_code ec;
  ProgramImage image;
  image.program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return make_error("cannot find this program: " + ec.message());
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  // Each argument ends in a NUL: "a\0\0b\0" gives "a", "" and "b", so empty arguments survive.
  while (start < raw.size()) {
    const auto end = raw.find('\0', start);
    image.arguments.push_back(raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (image.arguments.empty()) image.arguments.push_back(image.program.string());
  return image;
}

Result<void> exec_program(const ProgramImage& image) {
  std::vector<char*> argv;
  // argv borrows the strings of image; the cast only satisfies execv's signature, which does not
  // modify them.
  for (const auto& a : image.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(image.program.c_str(), argv.data());
  return make_error("cannot restart " + image.program.string() + ": " + std::strerror(errno));
}

}  // namespace keph::process
