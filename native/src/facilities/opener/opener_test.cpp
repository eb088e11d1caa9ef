/*
 * Tests the scheme check as a table, then real launches through GIO with a recording handler in
 * place of the user's applications. The handler is a shell script registered in a temporary XDG
 * tree, and its log file shows which URLs left the process.
 */
#include "opener/opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "testing/temp_dir.h"

namespace keph::opener {
namespace {

using keph::testing::read_text_file;
using keph::testing::TempDir;
using keph::testing::write_text_file;

// "mailto" fails because it has no colon and therefore no scheme. The last row starts like a valid
// https URL but is refused for its newline.
TEST(Opener, SchemeTable) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://docs.keph.com/guide", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:support@keph.com", true},
      {"tel:+8610123456", true},
      {"https:nohost", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"vorn://auth/callback?code=1", false},
      {"ftp://example.com/", false},
      {"smb://server/share", false},
      {"app://localhost/index.html", false},
      {"mailto", false},
      {"", false},
      {"https://example.com/\nfile:///etc/passwd", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_in_open_scope(c.url), c.allowed) << c.url;
}

// The default handlers of a private XDG configuration record what they were asked to open.
TEST(Opener, OpensAllowedUrlsWithTheDefaultHandlerOnly) {
  TempDir home("keph-opener");
  const auto log = home / "opened.txt";
  const auto handler = home / "handler.sh";
  // Appends its first argument as one line, so the number of newlines in the log is the number of
  // URLs handled.
  write_text_file(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.string() + "'\n");
  ::chmod(handler.c_str(), 0755);
  std::filesystem::create_directories(home / "data" / "applications");
  std::filesystem::create_directories(home / "config");
  // "%u" is replaced by the URL at launch. The handler also claims file:, so a missing file: entry
  // in the log shows a refusal and not merely the lack of a handler.
  write_text_file(home / "data" / "applications" / "keph-test-handler.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" + handler.string() +
                      " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/file;\n");
  write_text_file(home / "config" / "mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/https=keph-test-handler.desktop\n"
                  "x-scheme-handler/mailto=keph-test-handler.desktop\nx-scheme-handler/file=keph-test-handler.desktop\n");
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (home / "none").c_str(), 1);

  EXPECT_FALSE(open_url("file:///etc/passwd"));
  // The XDG variables must be set before GIO first looks up a handler, because GLib caches those
  // folders once it has read them.
  ASSERT_TRUE(open_url("https://example.com/a?b=1"));
  ASSERT_TRUE(open_url("mailto:someone@example.com"));
  std::string opened;
  // The launch returns without waiting for the handler to finish, so the log is polled until it
  // has two lines, for at most 100 waits of 50 ms, about five seconds.
  for (int i = 0; i < 100 && std::count(opened.begin(), opened.end(), '\n') < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = read_text_file(log);
  }
  EXPECT_NE(opened.find("https://example.com/a?b=1\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("mailto:someone@example.com\n"), std::string::npos) << opened;
  EXPECT_EQ(opened.find("file:"), std::string::npos) << opened;
}

}  // namespace
}  // namespace keph::opener
