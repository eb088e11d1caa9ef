/*
 * Pins down what the page may do: which mixes of command, window and content origin pass the
 * capability check, which URLs and paths a scope lets through, and how a URL is split. The
 * decision, URL and folder tests share one capability table that is built anew on each call, so no
 * test can alter another's; the home folder test makes its own scopes. Path tests run against a
 * real temporary folder tree, because a symbolic link can only be followed on disk. Decision and
 * URL cases are parameter rows, so each one passes or fails by itself.
 */
#include "shell/capability.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace keph::shell {
namespace {

namespace fs = std::filesystem;

// The app facility gets a command but no scope entry; the scope hand-over test depends on that
// gap.
CapabilityTable table() {
  CapabilityTable t;
  t.commands["http.fetch"] = {{"main"}, true};
  t.commands["fs.write_file"] = {{"main"}, true};
  t.commands["opener.open_url"] = {{"main"}, true};
  t.commands["app.version"] = {{"main"}, true};
  // A fixed host, a wildcard host and a host with a port: the port in the third pattern is part of
  // the match, so the same host with the next port number, or with none, is refused.
  t.scopes["http"].urls = {"https://agents-test.keph.com/**", "https://*.keph.com/**",
                           "https://127.0.0.1:47831/**"};
  t.scopes["opener"].urls = {"mailto:*", "tel:*", "http://*", "https://*"};
  // The fixture gives folders for the first two variables only, so its tests also run with a
  // pattern whose variable has no value.
  t.scopes["fs"].paths = {"$DOWNLOAD/**/*", "$DOCUMENT/**/*", "$DESKTOP/**/*"};
  return t;
}

// error_part is a piece of the refusal text, looked up with find, so the wording around it can
// change without breaking a row.
struct DecisionCase {
  const char* command;
  const char* window;
  bool local;
  bool allowed;
  const char* error_part;
};
// GoogleTest finds this overload by argument type; without it a failing row would be shown as raw
// bytes.
void PrintTo(const DecisionCase& c, std::ostream* out) {
  *out << c.command << " from " << c.window << (c.local ? " local" : " remote");
}

class CapabilityDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(CapabilityDecisions, Table) {
  const auto& c = GetParam();
  const auto decision = check_capability(table(), c.command, c.window, c.local);
  EXPECT_EQ(decision.allowed, c.allowed) << c.command << " from " << c.window;
  EXPECT_NE(decision.error.find(c.error_part), std::string::npos) << decision.error;
  if (decision.allowed) {
    ASSERT_NE(decision.scope, nullptr);
  }
}

// Each refused row departs from the first in one respect: the command, its letter case, the window
// or the content origin. The delete_everything row shows that a known facility prefix is not
// enough; the whole command name must be listed.
INSTANTIATE_TEST_SUITE_P(
    Table, CapabilityDecisions,
    ::testing::Values(DecisionCase{"http.fetch", "main", true, true, ""},
                      DecisionCase{"app.version", "main", true, true, ""},
                      DecisionCase{"http.delete_everything", "main", true, false, "not allowed"},
                      DecisionCase{"menu.create", "main", true, false, "not allowed"},
                      DecisionCase{"http.fetch", "settings", true, false, "on window settings"},
                      DecisionCase{"http.fetch", "", true, false, "on window"},
                      DecisionCase{"http.fetch", "main", false, false, "remote content"},
                      DecisionCase{"HTTP.FETCH", "main", true, false, "not allowed"}));

TEST(CapabilityDecisions, HandsTheFacilityScopeOver) {
  // Held in a local so that it outlives the decision, whose scope pointer leads into this table.
  const auto t = table();
  const auto decision = check_capability(t, "http.fetch", "main", true);
  ASSERT_TRUE(decision.allowed);
  // Compares addresses, not contents: the decision must point at the table's own entry and not at
  // a copy.
  EXPECT_EQ(decision.scope, &t.scopes.at("http"));
  const auto app = check_capability(t, "app.version", "main", true);
  // Without a scope entry the pointer must still lead to an empty scope, since Invocation carries
  // the scope as a reference and has no way to say "none".
  ASSERT_NE(app.scope, nullptr);
  EXPECT_TRUE(app.scope->urls.empty());
}

struct UrlCase {
  const char* facility;
  const char* url;
  bool allowed;
};
void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.facility << " " << c.url; }

class UrlScopes : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlScopes, Table) {
  const auto t = table();
  // at() throws for a facility without a scope, so a misspelt row fails instead of counting as a
  // refusal.
  EXPECT_EQ(t.scopes.at(GetParam().facility).allows_url(GetParam().url), GetParam().allowed)
      << GetParam().facility << " " << GetParam().url;
}

// Several refused rows place the permitted name where it is not the host: at the end of a longer
// label, in front of another domain, inside the path, or before an @, where it is mere user
// information.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlScopes,
    ::testing::Values(UrlCase{"http", "https://agents-test.keph.com/api/v1/current", true},
                      UrlCase{"http", "https://AGENTS-TEST.keph.com/api", true},
                      UrlCase{"http", "https://console.keph.com/api/v1/x?y=1", true},
                      UrlCase{"http", "https://a.b.keph.com/", true},
                      UrlCase{"http", "https://127.0.0.1:47831/api", true},
                      UrlCase{"http", "https://keph.com/api", false},  // the wildcard needs a label
                      UrlCase{"http", "https://evilkeph.com/api", false},
                      UrlCase{"http", "https://keph.com.evil.com/api", false},
                      UrlCase{"http", "https://evil.com/x.keph.com/", false},
                      UrlCase{"http", "https://agents-test.keph.com@evil.com/", false},
                      UrlCase{"http", "https://evil.com\\@agents-test.keph.com/", false},
                      UrlCase{"http", "http://agents-test.keph.com/api", false},  // scheme differs
                      UrlCase{"http", "https://agents-test.keph.com:8443/api", false},
                      UrlCase{"http", "https://127.0.0.1:47832/api", false},
                      UrlCase{"http", "https://127.0.0.1/api", false},
                      UrlCase{"http", "https://agents-test.keph.com /api", false},
                      UrlCase{"http", "not a url", false}, UrlCase{"http", "", false},
                      UrlCase{"opener", "https://example.org/page", true},
                      UrlCase{"opener", "mailto:someone@example.org", true},
                      UrlCase{"opener", "tel:+123", true},
                      UrlCase{"opener", "file:///etc/passwd", false},
                      UrlCase{"opener", "javascript:alert(1)", false},
                      UrlCase{"opener", "vorn://auth/callback", false}));

class PathScope : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap in separate folders; remove_all clears what an
    // earlier process with the same id may have left.
    root_ = fs::temp_directory_path() / ("keph-scope-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Downloads/sub");
    fs::create_directories(root_ / "home");
    fs::create_directory_symlink(root_ / "home", root_ / "Downloads/escape");
    // Documents is deliberately not created on disk, so the check for a file that does not exist
    // yet also covers a missing parent folder.
    variables_ = {{"$DOWNLOAD", root_ / "Downloads"}, {"$DOCUMENT", root_ / "Documents"}};
  }
  void TearDown() override { fs::remove_all(root_); }

  bool allows(const fs::path& path) const {
    return table().scopes.at("fs").allows_path(path, variables_);
  }

  fs::path root_;
  PathVariables variables_;
};

TEST_F(PathScope, FilesAtAnyDepthBelowAnAllowedFolder) {
  EXPECT_TRUE(allows(root_ / "Downloads/report.csv"));
  EXPECT_TRUE(allows(root_ / "Downloads/sub/deeper/report.csv"));
  EXPECT_TRUE(allows(root_ / "Documents/new.txt"));  // need not exist yet
}

TEST_F(PathScope, RefusesEverythingElse) {
  EXPECT_FALSE(allows(root_ / "home/notes.txt"));
  EXPECT_FALSE(allows(root_ / "Downloads"));                    // the folder itself
  EXPECT_FALSE(allows(root_ / "Downloads/../home/notes.txt"));  // dot-dot out of the folder
  EXPECT_FALSE(allows(root_ / "Downloads/escape/notes.txt"));   // a link out of the folder
  EXPECT_FALSE(allows("Downloads/report.csv"));                 // relative
  // The name begins with the allowed folder's name, so comparing characters instead of whole path
  // components would let it in.
  EXPECT_FALSE(allows(root_ / "DownloadsX/report.csv"));
  // A scope without patterns allows nothing.
  EXPECT_FALSE(CommandScope{}.allows_path(root_ / "Downloads/x", variables_));
}

TEST_F(PathScope, RootsThatOpenTheHomeFolderAndHiddenNamesAreRefused) {
  const char* old_home = std::getenv("HOME");
  // Copied before setenv, after which the text getenv pointed to may be gone.
  const std::string saved = old_home ? old_home : "";
  ::setenv("HOME", (root_ / "home").c_str(), 1);
  // This hidden folder exists while sub/.git does not, so the rows cover both kinds.
  fs::create_directories(root_ / "Downloads/.cache");
  struct Case {
    const char* variable;
    fs::path folder;
    fs::path path;
    bool allowed;
  };
  // Each row is a variable, its folder, the path asked for and the verdict. The last one passes
  // because a dot inside a name, as in report.v2.csv, does not make it hidden.
  const Case cases[] = {
      {"$DESKTOP", root_ / "home", root_ / "home/.bashrc", false},  // a disabled XDG folder
      {"$DESKTOP", root_ / "home", root_ / "home/notes.txt", false},
      {"$DESKTOP", root_, root_ / "home/notes.txt", false},  // holds the home folder
      {"$DESKTOP", "/", "/tmp/x.txt", false},
      {"$DOWNLOAD", root_ / "Downloads", root_ / "Downloads/.bashrc", false},
      {"$DOWNLOAD", root_ / "Downloads", root_ / "Downloads/.cache/x", false},
      {"$DOWNLOAD", root_ / "Downloads", root_ / "Downloads/sub/.git/config", false},
      {"$DOWNLOAD", root_ / "Downloads", root_ / "Downloads/sub/report.v2.csv", true},
  };
  for (const auto& c : cases) {
    CommandScope scope;
    scope.paths = {std::string(c.variable) + "/**/*"};
    // EXPECT and not ASSERT: a failed ASSERT would leave the test at once, with HOME still changed
    // for the tests after it.
    EXPECT_EQ(scope.allows_path(c.path, {{c.variable, c.folder}}), c.allowed) << c.folder << " " << c.path;
  }
  // An unset HOME is not the same as an empty one, so it is removed again.
  if (old_home) {
    ::setenv("HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST(ParseUrl, SplitsAndNormalises) {
  const auto url = parse_url("HTTPS://User:pw@Agents.Keph.com:8443/a/b?c#d");
  // ASSERT, because the lines below dereference the result.
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "agents.keph.com");
  EXPECT_EQ(url->port, 8443);
  // The query and fragment are not part of the path.
  EXPECT_EQ(url->path, "/a/b");
  // Ports end at 65535.
  EXPECT_FALSE(parse_url("https://host:99999/"));
  EXPECT_FALSE(parse_url("https://host:8x/"));
  EXPECT_FALSE(parse_url("https:///path"));
  EXPECT_FALSE(parse_url("1https://host/"));
  // An IPv6 host keeps its brackets, which part its own colons from the one before the port.
  EXPECT_EQ(parse_url("https://[::1]:47831/x")->host, "[::1]");
}

}  // namespace
}  // namespace keph::shell
