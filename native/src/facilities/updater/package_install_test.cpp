/*
 * Runs install_package on real files in a temporary folder that holds an old program. Successful
 * installs are checked by the content, mode and number of files left. Refusals must give the
 * expected message and leave the old program unchanged, and the archive cases also look for files
 * outside the program's folder.
 */
#include "updater/package_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/release_host.h"

namespace keph::updater {
namespace {

using namespace keph::testing;
namespace fs = std::filesystem;

class PackageInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app_);
    write_text_file(program_, fake_program("old"));
    ::chmod(program_.c_str(), 0755);
  }
  // Members are initialised in this order and the paths below build on dir_, so it must stay
  // first.
  TempDir dir_{"keph-install"};
  fs::path app_ = dir_ / "app";
  fs::path program_ = app_ / "keph-agent-ridor";
  fs::path package_ = dir_ / "package";
};

TEST_F(PackageInstallTest, ExecutableReplacesTheProgram) {
  write_text_file(package_, fake_program("new"));
  ASSERT_TRUE(install_package(package_, program_));
  EXPECT_EQ(read_text_file(program_), fake_program("new"));
  struct stat st {};
  ::stat(program_.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A temporary file left beside the program would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(app_), fs::directory_iterator()), 1);  // no leftovers
}

TEST_F(PackageInstallTest, ArchiveUnpacksIntoTheProgramFolder) {
  // The readme sits one level down, so this also covers folder creation.
  write_zip(package_, {{"keph-agent-ridor", fake_program("new")}, {"share/", ""}, {"share/readme.txt", "hi"}});
  ASSERT_TRUE(install_package(package_, program_));
  EXPECT_EQ(read_text_file(program_), fake_program("new"));
  EXPECT_EQ(read_text_file(app_ / "share" / "readme.txt"), "hi");
}

TEST_F(PackageInstallTest, RefusedArchivesReplaceNothing) {
  fs::create_directories(dir_ / "outside");
  // The link sits inside the program's folder but leads out of it, so names such as "escape/evil"
  // look harmless as text and are caught only when links are followed.
  fs::create_directory_symlink(dir_ / "outside", app_ / "escape");
  struct Case {
    // A vector keeps the archive order, which matters: with a good program entry first, the cases
    // show that it is not installed before a later entry is refused.
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* message;
  };
  const Case cases[] = {
      {"parent path", {{"keph-agent-ridor", fake_program("new")}, {"../evil", "x"}}, "would leave"},
      {"nested parent path", {{"keph-agent-ridor", fake_program("new")}, {"a/../../evil", "x"}}, "would leave"},
      {"absolute path", {{"keph-agent-ridor", fake_program("new")}, {"/tmp/evil", "x"}}, "would leave"},
      {"symbolic link", {{"keph-agent-ridor", fake_program("new")}, {"lib@link", "/etc/passwd"}}, "symbolic link"},
      {"through a link in the folder", {{"keph-agent-ridor", fake_program("new")}, {"escape/evil", "x"}}, "would leave"},
      {"folder entry through a link", {{"escape/evil/", ""}, {"keph-agent-ridor", fake_program("new")}}, "would leave"},
      {"folder entry is the link", {{"keph-agent-ridor", fake_program("new")}, {"escape/", ""}}, "would leave"},
      {"folder entry below a link, after the program",
       {{"keph-agent-ridor", fake_program("new")}, {"share/", ""}, {"escape/a/b/", ""}},
       "would leave"},
      {"no program", {{"other", "x"}}, "does not contain"},
  };
  for (const auto& c : cases) {
    write_zip(package_, c.entries);
    auto r = install_package(package_, program_);
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().message.find(c.message), std::string::npos) << c.what << ": " << r.error().message;
    EXPECT_EQ(read_text_file(program_), fake_program("old")) << c.what;
    // From the app folder, "../evil" would land here; the two checks below cover what would pass
    // through the link.
    EXPECT_FALSE(fs::exists(dir_ / "evil")) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "outside" / "evil")) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "outside" / "a")) << c.what;
  }
}

TEST_F(PackageInstallTest, UnknownFormatIsRefused) {
  // The first four bytes are "#!/b", which match neither the ELF nor the ZIP signature.
  write_text_file(package_, "#!/bin/sh\necho hi\n");
  auto r = install_package(package_, program_);
  ASSERT_FALSE(r);
  EXPECT_EQ(read_text_file(program_), fake_program("old"));
}

}  // namespace
}  // namespace keph::updater
