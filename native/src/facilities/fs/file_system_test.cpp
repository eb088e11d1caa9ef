#include "fs/file_system.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace keph::file_system {
namespace {

using keph::testing::read_text_file;
using keph::testing::TempDir;
using keph::testing::write_text_file;
namespace fs = std::filesystem;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto d : {"Downloads/sub/deep", "Documents", "real-desktop", "outside"}) fs::create_directories(home_ / d);
    fs::create_directory_symlink(home_ / "real-desktop", home_ / "Desktop");  // the folder itself may be a link
    fs::create_directory_symlink(home_ / "outside", home_ / "Downloads" / "link-out");
    fs::create_directory_symlink(home_ / "Documents", home_ / "Downloads" / "link-docs");
    write_text_file(home_ / "outside" / "victim.txt", "untouched");
    fs::create_symlink(home_ / "outside" / "victim.txt", home_ / "Downloads" / "link-file");
    fs::create_symlink(home_ / "outside" / "new.txt", home_ / "Downloads" / "dangling");
    scope_ = std::make_shared<PathScope>(
        std::vector<fs::path>{home_ / "Downloads", home_ / "Documents", home_ / "Desktop"});
  }
  TempDir home_{"keph-fs"};
  std::shared_ptr<PathScope> scope_;
};

TEST_F(FileSystemTest, ScopeTable) {
  struct Case {
    std::string path;
    bool allowed;
  };
  const fs::path h = home_.path();
  const Case cases[] = {
      {(h / "Downloads/a.txt").string(), true},
      {(h / "Downloads/sub/deep/b.txt").string(), true},
      {(h / "Downloads/sub/../c.txt").string(), true},
      {(h / "Documents/report.pdf").string(), true},
      {(h / "Desktop/note.txt").string(), true},
      {(h / "Downloads/link-docs/via-link.txt").string(), true},  // a link that stays inside the scope
      {(h / "Downloads/../secret.txt").string(), false},
      {(h / "Downloads/sub/../../secret.txt").string(), false},
      {(h / "Downloads/link-out/x.txt").string(), false},
      {(h / "Downloads/link-out/../x.txt").string(), false},  // ".." applies after the link: home/x.txt
      {(h / "Downloads/link-file").string(), false},
      {(h / "Downloads/dangling").string(), false},
      {(h / "Downloads").string(), false},
      {(h / "Downloads/").string(), false},
      {(h / "Downloads/sub/..").string(), false},
      {(h / "outside/x.txt").string(), false},
      {(h / "x.txt").string(), false},
      {"Downloads/relative.txt", false},
  };
  FileSystem files(scope_);
  for (const auto& c : cases) {
    auto r = files.write_file(c.path, bytes("data"));
    EXPECT_EQ(r.ok(), c.allowed) << c.path << (r ? "" : ": " + r.error().message);
  }
  EXPECT_EQ(read_text_file(h / "outside" / "victim.txt"), "untouched");
  EXPECT_FALSE(fs::exists(h / "outside" / "new.txt"));
  EXPECT_FALSE(fs::exists(h / "outside" / "x.txt"));
  EXPECT_EQ(read_text_file(h / "Documents" / "via-link.txt"), "data");
}

TEST_F(FileSystemTest, SaveDialogChoiceJoinsTheScopeAlone) {
  FileSystem files(scope_);
  const fs::path chosen = home_ / "outside" / "chosen.txt";
  EXPECT_FALSE(files.write_file(chosen, bytes("a")));
  scope_->allow_file(chosen);
  EXPECT_TRUE(files.write_file(chosen, bytes("saved")));
  EXPECT_EQ(read_text_file(chosen), "saved");
  EXPECT_FALSE(files.write_file(home_ / "outside" / "sibling.txt", bytes("a")));
  EXPECT_FALSE(files.write_file(home_ / "outside" / "victim.txt", bytes("a")));
}

TEST_F(FileSystemTest, WriteFileOptions) {
  FileSystem files(scope_);
  const fs::path file = home_ / "Downloads" / "log.txt";
  EXPECT_FALSE(files.write_file(file, bytes("x"), {.append = false, .create = false}));  // absent, no create
  ASSERT_TRUE(files.write_file(file, bytes("one")));
  ASSERT_TRUE(files.write_file(file, bytes("two"), {.append = true, .create = false}));
  EXPECT_EQ(read_text_file(file), "onetwo");
  ASSERT_TRUE(files.write_file(file, bytes("3")));
  EXPECT_EQ(read_text_file(file), "3");
}

TEST_F(FileSystemTest, OpenAndWriteThroughAHandle) {
  FileSystem files(scope_);
  const fs::path file = home_ / "Documents" / "stream.bin";
  auto rid = files.open(file, {.write = true, .truncate = true, .create = true});
  ASSERT_TRUE(rid) << rid.error().message;
  EXPECT_EQ(files.write(rid.value(), bytes("abc")).value(), 3u);
  EXPECT_EQ(files.write(rid.value(), bytes("def")).value(), 3u);
  ASSERT_TRUE(files.close(rid.value()));
  EXPECT_FALSE(files.write(rid.value(), bytes("x")));
  EXPECT_EQ(read_text_file(file), "abcdef");
  EXPECT_FALSE(files.open(home_ / "outside" / "x", {.write = true, .create = true}));
  EXPECT_FALSE(files.open(file, {.create = true}));  // create without write access
}

}  // namespace
}  // namespace keph::file_system
