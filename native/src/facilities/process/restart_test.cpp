/*
 * Exercises the restart by really executing small shell scripts. Since a successful exec replaces
 * the caller, it runs in a forked child whose standard output is read back through a pipe.
 */
#include "process/restart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/atomic_file.h"
#include "testing/temp_dir.h"

namespace keph::process {
namespace {

using keph::testing::TempDir;

// Runs exec_program in a child and returns what the new program printed.
std::string run_restart(const ProgramImage& image) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  // If the exec fails, the child leaves through _exit so that it does not carry on with the
  // remaining tests.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    (void)exec_program(image);
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent has closed its write end, or the read loop would never see end of file. Reading
  // comes before waitpid so a full pipe cannot block the child.
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

TEST(Restart, CapturesThisProgramAndItsArguments) {
  auto image = capture_program_image();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image.value().program.is_absolute());
  EXPECT_NE(image.value().program.filename().string().find("process_test"), std::string::npos);
  ASSERT_FALSE(image.value().arguments.empty());
}

TEST(Restart, StartsTheProgramNowAtThePathWithTheSameArguments) {
  TempDir dir("keph-restart");
  const auto program = dir / "program";
  const std::string old_text = "#!/bin/sh\necho old \"$@\"\n";
  ASSERT_TRUE(atomic_write_file(program, old_text.data(), old_text.size(), 0755));
  // "two words" must arrive as a single argument, which would fail if the command line were joined
  // and split again.
  const ProgramImage image{program, {"program", "--flag", "two words"}};
  EXPECT_EQ(run_restart(image), "old --flag two words\n");
  // An update replaced the file since the image was taken: the restart runs the new program.
  const std::string new_text = "#!/bin/sh\necho new \"$@\"\n";
  ASSERT_TRUE(atomic_write_file(program, new_text.data(), new_text.size(), 0755));
  EXPECT_EQ(run_restart(image), "new --flag two words\n");
}

TEST(Restart, MissingProgramIsAnError) {
  // Needs no fork, because a failed exec returns.
  EXPECT_FALSE(exec_program({"/no/such/program", {"x"}}));
}

}  // namespace
}  // namespace keph::process
