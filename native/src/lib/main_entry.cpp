#include <cstdio>
#include <cstdlib>

#include "lib/app.h"

namespace keph {

int main_entry(int argc, char** argv) {
  const int code = run_app(std::vector<std::string>(argv, argv + argc));
  // Worker threads (a recovery task, a prompt) may still be running: the process ends
  // them instead of tearing shared objects down underneath them.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace keph
