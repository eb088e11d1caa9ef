/*
 * Checks link recognition and the registration texts with literal input and output, then performs
 * a complete registration in a temporary directory, away from the user's real desktop files. The
 * expected strings are exact, so a change in spacing, line order or escaping shows up here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "facilities/deep_link/deep_link_facility.h"
#include "facilities/deep_link/url_scheme_registration.h"

namespace keph::facilities {
namespace {

namespace fs = std::filesystem;
const std::vector<std::string> kSchemes{"vorn"};

TEST(DeepLink, ForwardedCommandLineCountsOnlyAsProgramPlusOneLink) {
  const std::string link = "vorn://auth/callback?code=a%20b&state=1";
  EXPECT_EQ(forwarded_link({"keph-agent-ridor", link}, kSchemes), link);
  // Letter case in the scheme does not matter for the match, yet the link is returned exactly as
  // it was written.
  EXPECT_EQ(forwarded_link({"/opt/x", "VORN://auth/callback"}, kSchemes), "VORN://auth/callback");
  EXPECT_FALSE(forwarded_link({"keph-agent-ridor"}, kSchemes));
  EXPECT_FALSE(forwarded_link({"keph-agent-ridor", link, link}, kSchemes));
  EXPECT_FALSE(forwarded_link({"keph-agent-ridor", "--flag", link}, kSchemes));
  EXPECT_FALSE(forwarded_link({"keph-agent-ridor", "https://auth/callback"}, kSchemes));
  // The scheme has to match as a whole; "vornx" merely begins with "vorn".
  EXPECT_FALSE(forwarded_link({"keph-agent-ridor", "vornx://auth/callback"}, kSchemes));
  EXPECT_FALSE(forwarded_link({"keph-agent-ridor", "vorn"}, kSchemes));
}

TEST(DeepLink, StartLinksAreTheSchemeLinksAfterTheProgram) {
  // The first argument is itself a matching link and is still left out, because it stands in the
  // program's place. "vorn:z" shows that a link needs no slashes after the colon.
  EXPECT_EQ(scheme_links({"vorn://skip-program-name", "a", "vorn://x/1", "https://y", "vorn:z"},
                         kSchemes),
            (std::vector<std::string>{"vorn://x/1", "vorn:z"}));
  EXPECT_TRUE(scheme_links({"prog"}, kSchemes).empty());
}

TEST(SchemeRegistration, ExecArgumentIsQuotedAndEscaped) {
  EXPECT_EQ(exec_argument("/opt/keph/keph-agent-ridor"), "\"/opt/keph/keph-agent-ridor\"");
  // A space needs only the surrounding quotes, but a percent sign must be doubled, since a single
  // one introduces a field code such as %u.
  EXPECT_EQ(exec_argument("/home/a b/100%/x"), "\"/home/a b/100%%/x\"");
  // " ` $ \ escaped with a backslash, and every backslash then written twice.
  EXPECT_EQ(exec_argument("/p/\"q\"$`\\"), "\"/p/\\\\\"q\\\\\"\\\\$\\\\`\\\\\\\\\"");
}

TEST(SchemeRegistration, MimeappsGetsOneDefaultLineAndKeepsEverythingElse) {
  EXPECT_EQ(updated_mimeapps("", "app.desktop", kSchemes),
            "[Default Applications]\nx-scheme-handler/vorn=app.desktop;\n");
  const std::string existing =
      "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
      "x-scheme-handler/vorn=old.desktop;\ntext/html=browser.desktop;\n\n[Removed Associations]\n";
  // The old line is replaced where it stands, so the order of the lines and the other sections
  // stay the same.
  EXPECT_EQ(
      updated_mimeapps(existing, "app.desktop", kSchemes),
      "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
      "x-scheme-handler/vorn=app.desktop;\ntext/html=browser.desktop;\n\n[Removed Associations]\n");
  // The section has no line for the scheme yet, so one is added after its last entry and ahead of
  // the blank line before [Other].
  EXPECT_EQ(
      updated_mimeapps("[Default Applications]\ntext/html=b.desktop;\n\n[Other]\nk=v\n",
                       "app.desktop", kSchemes),
      "[Default "
      "Applications]\ntext/html=b.desktop;\nx-scheme-handler/vorn=app.desktop;\n\n[Other]\nk=v\n");
  const std::string once = updated_mimeapps(existing, "app.desktop", kSchemes);
  // Updating a list that is already up to date must change nothing, because the same update is
  // repeated on every start.
  EXPECT_EQ(updated_mimeapps(once, "app.desktop", kSchemes), once);
}

// A file that cannot be opened gives an empty string, so a missing file appears as a failed
// comparison.
std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SchemeRegistration, WritesTheEntryAndTheListAndRewritesThemOnEveryStart) {
  // The process id keeps test runs that overlap apart, and the removal clears what an earlier run
  // with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("keph-scheme-" + std::to_string(::getpid()));
  fs::remove_all(root);
  SchemeRegistration registration;
  // Neither directory exists at this point, so the registration has to create both.
  registration.applications_dir = root / "data/applications";
  registration.mimeapps_file = root / "config/mimeapps.list";
  registration.executable = "/opt/Keph Agent Ridor/keph-agent-ridor";
  registration.desktop_file_name = "com.hollin.keph-team.desktop";
  registration.product_name = "Keph Agent Ridor";
  registration.schemes = kSchemes;

  register_url_schemes(registration);
  const fs::path entry = root / "data/applications/com.hollin.keph-team.desktop";
  EXPECT_EQ(read(entry),
            "[Desktop Entry]\nType=Application\nName=Keph Agent Ridor\n"
            "Exec=\"/opt/Keph Agent Ridor/keph-agent-ridor\" %u\nTerminal=false\nNoDisplay=true\n"
            "MimeType=x-scheme-handler/vorn;\n");
  EXPECT_EQ(read(root / "config/mimeapps.list"),
            "[Default Applications]\nx-scheme-handler/vorn=com.hollin.keph-team.desktop;\n");

  { std::ofstream(entry) << "stale"; }
  // Simulates a program that has moved while its entry went stale. The entry must be written anew,
  // while the list keeps its text because it names the desktop file and not the executable.
  registration.executable = "/usr/bin/keph-agent-ridor";
  register_url_schemes(registration);
  EXPECT_NE(read(entry).find("Exec=\"/usr/bin/keph-agent-ridor\" %u\n"), std::string::npos);
  EXPECT_EQ(read(root / "config/mimeapps.list"),
            "[Default Applications]\nx-scheme-handler/vorn=com.hollin.keph-team.desktop;\n");
  fs::remove_all(root);
}

}  // namespace
}  // namespace keph::facilities
