/*
 * Checks the file system against real folders in a temporary home: which paths the scope lets
 * through, how write options and handles behave, and how many files a page may hold. The fixture
 * builds a tree of folders and links, and a scope over Downloads, Documents and Desktop. Refused
 * writes are followed in several tests by a look at the disk, because an error result alone does
 * not prove that nothing was created or changed.
 */
#include "fs/file_system.h"

#include <gtest/gtest.h>

#include <functional>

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
    // The known text lets a test show that a refused write did not truncate the file through a
    // link.
    write_text_file(home_ / "outside" / "victim.txt", "untouched");
    fs::create_symlink(home_ / "outside" / "victim.txt", home_ / "Downloads" / "link-file");
    // The target does not exist, so following this link with create set would make a new file
    // outside the scope.
    fs::create_symlink(home_ / "outside" / "new.txt", home_ / "Downloads" / "dangling");
    scope_ = std::make_shared<PathScope>(
        std::vector<fs::path>{home_ / "Downloads", home_ / "Documents", home_ / "Desktop"}, home_.path());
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
  // ".." is judged by where it ends up: "Downloads/sub/../c.txt" is still inside Downloads, while
  // "Downloads/sub/../../secret.txt" lands in the home folder. "Downloads", "Downloads/" and
  // "Downloads/sub/.." name folders and not files, so they are refused although they lie within a
  // root. A relative path is refused whatever it starts with.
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
  // The allowed link must have led to the real folder, so the data is looked for in Documents.
  EXPECT_EQ(read_text_file(h / "Documents" / "via-link.txt"), "data");
}

// Roots that would open the home folder or the whole disk, and hidden names inside a root.
TEST_F(FileSystemTest, HostileRootsAndHiddenNamesTable) {
  const fs::path h = home_.path();
  fs::create_directories(h / ".config/autostart");
  fs::create_directories(h / "Downloads/.cache");
  fs::create_directories(h / "Downloads/sub/.git");
  fs::create_directory_symlink(h, h / "home-link");
  // Neither the link nor its own name is hidden, so a check of the path as written would let it
  // through.
  fs::create_directory_symlink(h / "Downloads/.cache", h / "Downloads/visible");
  // xdg-user-dirs disables a folder by pointing it at the home folder; a link may do the same.
  const std::vector<fs::path> roots{h, h / "", h / "home-link", h.parent_path(), "/", h / "Downloads"};
  FileSystem files(std::make_shared<PathScope>(roots, h));
  struct Case {
    fs::path path;
    bool allowed;
  };
  // A component that begins with a dot is refused at any depth, "..." included. A dot further on,
  // as in "x.y.txt", does no harm.
  const Case cases[] = {
      {h / ".bashrc", false},
      {h / ".config/autostart/evil.desktop", false},
      {h / "notes.txt", false},
      {h / "home-link/notes.txt", false},
      {"/tmp/keph-fs-root-probe.txt", false},
      {h / "Downloads/.bashrc", false},
      {h / "Downloads/.cache/x.txt", false},
      {h / "Downloads/visible/x.txt", false},  // a plain name that leads into a hidden folder
      {h / "Downloads/sub/.git/config", false},
      {h / "Downloads/...", false},
      {h / "Downloads/report.txt", true},
      {h / "Downloads/sub/x.y.txt", true},
  };
  for (const auto& c : cases) {
    auto r = files.write_file(c.path, bytes("data"));
    EXPECT_EQ(r.ok(), c.allowed) << c.path << (r ? "" : ": " + r.error().message);
  }
  // Looks for files that a write could have left behind even though it reported an error.
  EXPECT_FALSE(fs::exists(h / ".bashrc"));
  EXPECT_FALSE(fs::exists(h / ".config/autostart/evil.desktop"));
  EXPECT_FALSE(fs::exists("/tmp/keph-fs-root-probe.txt"));
  EXPECT_FALSE(fs::exists(h / "Downloads/.cache/x.txt"));
}

TEST_F(FileSystemTest, ARootThatBecomesTheHomeFolderIsDropped) {
  const fs::path h = home_.path();
  FileSystem files(scope_);
  // Shows that Desktop works as a root first, so the later refusal can come only from the change
  // of its target.
  ASSERT_TRUE(files.write_file(h / "Desktop/before.txt", bytes("a")));
  // Removes the link and not the folder it points to. The scope was built before this, so a root
  // checked only at construction would still be accepted.
  fs::remove(h / "Desktop");
  fs::create_directory_symlink(h, h / "Desktop");  // the folder now leads to the home folder
  EXPECT_FALSE(files.write_file(h / "Desktop/after.txt", bytes("a")));
  EXPECT_FALSE(fs::exists(h / "after.txt"));
  EXPECT_TRUE(files.write_file(h / "Documents/still.txt", bytes("a")));
}

TEST_F(FileSystemTest, SaveDialogChoiceJoinsTheScopeAlone) {
  FileSystem files(scope_);
  const fs::path chosen = home_ / "outside" / "chosen.txt";
  // Refused before the grant, so the success below is due to allow_file alone.
  EXPECT_FALSE(files.write_file(chosen, bytes("a")));
  scope_->allow_file(chosen);
  EXPECT_TRUE(files.write_file(chosen, bytes("saved")));
  EXPECT_EQ(read_text_file(chosen), "saved");
  // The grant covers one file and not its folder: a new sibling and an existing neighbour both
  // stay out.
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
  // The default options replace the contents, so "onetwo" becomes "3" and not "3netwo".
  ASSERT_TRUE(files.write_file(file, bytes("3")));
  EXPECT_EQ(read_text_file(file), "3");
}

TEST_F(FileSystemTest, OpenAndWriteThroughAHandle) {
  FileSystem files(scope_);
  const fs::path file = home_ / "Documents" / "stream.bin";
  auto rid = files.open(file, {.write = true, .truncate = true, .create = true}, "main");
  ASSERT_TRUE(rid) << rid.error().message;
  // Each write returns its own byte count, 3 and 3, and the second goes on where the first ended,
  // which gives "abcdef".
  EXPECT_EQ(files.write(rid.value(), bytes("abc"), "main").value(), 3u);
  EXPECT_EQ(files.write(rid.value(), bytes("def"), "main").value(), 3u);
  ASSERT_TRUE(files.close(rid.value(), "main"));
  // A closed number is unknown from then on, for a write and for a second close alike.
  EXPECT_FALSE(files.write(rid.value(), bytes("x"), "main"));
  EXPECT_FALSE(files.close(rid.value(), "main"));
  EXPECT_EQ(read_text_file(file), "abcdef");
  EXPECT_FALSE(files.open(home_ / "outside" / "x", {.write = true, .create = true}, "main"));
  EXPECT_FALSE(files.open(file, {.create = true}, "main"));  // create without write access
}

TEST_F(FileSystemTest, HandleLimitsTable) {
  FileSystem files(scope_);
  const fs::path dir = home_ / "Downloads";
  const auto open = [&](const std::string& owner, int n) {
    return files.open(dir / ("f" + std::to_string(n)), {.write = true, .create = true}, owner);
  };
  std::vector<ResourceId> held;
  // Fills the owner "main" up to the limit, with a different file for each handle.
  for (std::size_t i = 0; i < kMaxOpenFilesPerPage; ++i) {
    auto rid = open("main", static_cast<int>(i));
    ASSERT_TRUE(rid) << i << ": " << rid.error().message;
    held.push_back(rid.value());
  }
  struct Case {
    const char* what;
    std::function<bool()> succeeds;
    bool expected;
  };
  // The rows run in order and change shared state. The closing row gives up held[0] and opens f100
  // in its place, so "main" is full again when the table ends.
  const Case cases[] = {
      {"one past the limit", [&] { return open("main", 99).ok(); }, false},
      {"nothing was created past the limit", [&] { return fs::exists(dir / "f99"); }, false},
      {"another page has its own limit", [&] { return open("other", 1).ok(); }, true},
      {"another page cannot write to a handle", [&] { return files.write(held[0], bytes("x"), "other").ok(); }, false},
      {"another page cannot close a handle", [&] { return files.close(held[0], "other").ok(); }, false},
      {"a closed handle frees a place", [&] { return files.close(held[0], "main").ok() && open("main", 100).ok(); }, true},
      {"an unknown handle", [&] { return files.write(987654, bytes("x"), "main").ok(); }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.succeeds(), c.expected) << c.what;

  files.release("main");  // the page reloaded
  // Uses held[1] because the table already closed held[0], which would fail with or without the
  // release.
  EXPECT_FALSE(files.write(held[1], bytes("x"), "main"));
  // A full set of new opens succeeds only if release gave back every place; the one after it must
  // fail again.
  for (std::size_t i = 0; i < kMaxOpenFilesPerPage; ++i) ASSERT_TRUE(open("main", 200 + static_cast<int>(i)));
  EXPECT_FALSE(open("main", 300));
}

}  // namespace
}  // namespace keph::file_system
