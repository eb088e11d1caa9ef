/*
 * Runs a table of environments through recovery_prompt_text and compares the message and the title
 * with the expected Chinese or English text. A lambda serves each row's map as the environment
 * lookup, so the variables of the test process play no part. The rows cover the order of the three
 * variables, an empty value, letter case, near misses and invalid UTF-8.
 */
#include "desktop_recovery/task/recovery_prompt_text.h"

#include <gtest/gtest.h>

#include <map>

namespace keph::desktop_recovery {
namespace {

TEST(RecoveryPromptText, LocaleTable) {
  const RecoveryPrompt zh{"应用未能正常启动，已发现新版本 0.1.85。是否立即下载并安装？", "启动恢复更新"};
  const RecoveryPrompt en{"The application did not start correctly. Version 0.1.85 is available. Download and install it now?",
                          "Startup recovery update"};
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    // Refers to zh or en above, which outlive the table, so a row picks its language without a
    // copy of the text.
    const RecoveryPrompt& expected;
  };
  const Case cases[] = {
      {"nothing set", {}, en},
      {"LC_ALL Chinese", {{"LC_ALL", "zh_CN.UTF-8"}}, zh},
      {"LC_ALL zh_TW", {{"LC_ALL", "zh_TW"}, {"LANG", "en_US.UTF-8"}}, zh},
      {"empty LC_ALL wins over Chinese LANG", {{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, en},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "zh_CN"}, {"LANG", "en_US"}}, zh},
      {"LC_MESSAGES English before Chinese LANG", {{"LC_MESSAGES", "en_GB"}, {"LANG", "zh_CN"}}, en},
      {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "en_US"}, {"LC_MESSAGES", "zh_CN"}}, en},
      {"upper-case ZH", {{"LANG", "ZH"}}, zh},
      {"exactly zh", {{"LANG", "zh"}}, zh},
      {"one letter z", {{"LANG", "z"}}, en},
      {"zu is not zh", {{"LANG", "zu_ZA"}}, en},
      {"C locale", {{"LANG", "C"}}, en},
      {"invalid UTF-8 is skipped", {{"LC_ALL", "\xff\xfe"}, {"LANG", "zh_CN"}}, zh},
      {"overlong UTF-8 is skipped", {{"LC_ALL", "\xc0\xaf"}, {"LANG", "zh_CN"}}, zh},
  };
  for (const auto& c : cases) {
    const auto got = recovery_prompt_text("0.1.85", [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      // A missing key must give nullopt and an empty value must stay a value: the row with the
      // empty LC_ALL expects English only because that variable counts as set.
      return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    EXPECT_EQ(got.message, c.expected.message) << c.what;
    EXPECT_EQ(got.title, c.expected.title) << c.what;
  }
}

}  // namespace
}  // namespace keph::desktop_recovery
