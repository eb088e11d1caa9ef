/*
 * Tests the planning of a save dialog and the handover of the chosen file without showing a
 * window. One test runs default paths through plan_save_dialog; the other scripts the backend's
 * answer and records what the callback receives.
 */
#include "dialog/dialog.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace keph::dialog {
namespace {

using keph::testing::TempDir;

TEST(SaveDialog, DefaultPathTable) {
  TempDir dir("keph-dialog");
  std::filesystem::create_directories(dir / "Downloads");
  struct Case {
    std::optional<std::string> default_path;
    std::optional<std::filesystem::path> folder;
    std::optional<std::string> name;
  };
  // No row expects a folder, not even the one whose folder exists: just the last component
  // survives, as the suggested name. "sub/report.md" gives "report.md", a trailing slash is
  // ignored, and ".." and "/" give no name.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {"report.md", std::nullopt, "report.md"},
      {"sub/report.md", std::nullopt, "report.md"},
      {"..", std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt},
      {(dir / "Downloads" / "chart.png").string(), std::nullopt, "chart.png"},
      {(dir / "missing" / "chart.png").string(), std::nullopt, "chart.png"},
      {"/home/someone/.bashrc/", std::nullopt, ".bashrc"},
  };
  for (const auto& c : cases) {
    const auto plan = plan_save_dialog({c.default_path, "Save report", {}});
    EXPECT_EQ(plan.folder, c.folder) << c.default_path.value_or("(none)");
    EXPECT_EQ(plan.file_name, c.name) << c.default_path.value_or("(none)");
    EXPECT_EQ(plan.title, "Save report");
  }
}

class ScriptedBackend : public DialogBackend {
 public:
  std::optional<std::filesystem::path> answer;
  std::optional<std::filesystem::path> save_file(const SaveDialogRequest&) override { return answer; }
  bool ask_yes_no(const MessageDialogRequest&) override { return false; }
};

TEST(SaveDialog, OnlyAChosenFileIsHandedToTheScope) {
  ScriptedBackend backend;
  std::vector<std::filesystem::path> handed;
  DialogFacility facility(backend, [&](const std::filesystem::path& p) { handed.push_back(p); });
  // The scripted answer is still empty here, as after a cancel, so the callback must not run. The
  // size check below would see two entries if it did.
  EXPECT_FALSE(facility.save({}));
  backend.answer = "/home/u/elsewhere/out.csv";
  EXPECT_EQ(facility.save({}), backend.answer);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], *backend.answer);
}

}  // namespace
}  // namespace keph::dialog
