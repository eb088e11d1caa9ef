#pragma once
#include "shell/builder.h"

namespace keph {

#ifdef KEPH_TEST_DEPLOYMENT
// Test-deployment builds only, and only when KEPH_TEST_EVENTS=1: every command call and
// answer is printed as one JSON line on standard output (secrets and bodies masked), and a small probe page script
// reports deep links and policy violations the page sees. KEPH_TEST_EXIT_AFTER_READY=1
// ends the program with code 0 once the page reported ready; KEPH_TEST_NO_PROBE=1 leaves the
// probe out (for timing); KEPH_TEST_IGNORE_READY=1 plays a page that never reports ready;
// KEPH_TEST_SCRIPT_FILE=<path> adds that file as a page script.
void install_test_hooks(shell::Builder& builder);
#else
inline void install_test_hooks(shell::Builder&) {}
#endif

}  // namespace keph
