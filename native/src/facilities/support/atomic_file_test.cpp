/*
 * Works on real files in a temporary folder to check that a commit replaces both content and mode,
 * and that a writer dropped before its commit changes nothing. Each test ends by counting folder
 * entries, which would reveal a hidden file left behind.
 */
#include "support/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace keph {
namespace {
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/keph-atomic-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesContentWithExactMode) {
  const auto target = dir_ / "file";
  // The unnamed stream closes at the end of this statement, so the old content is in the file
  // before the replacement starts.
  std::ofstream(target) << "old";
  const std::string data = "new content";
  ASSERT_TRUE(atomic_write_file(target, data.data(), data.size(), 0600));
  EXPECT_EQ(slurp(target), data);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, AbandonedWriterLeavesTargetAndNoTemporary) {
  const auto target = dir_ / "file";
  std::ofstream(target) << "old";
  {
    auto writer = AtomicFileWriter::create(target, 0755);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer.value().write("partial", 7));
    // Even a flushed and closed file is not published. The scope then ends without a commit, and
    // the destructor has to clean up.
    ASSERT_TRUE(writer.value().finish());
  }
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace keph
