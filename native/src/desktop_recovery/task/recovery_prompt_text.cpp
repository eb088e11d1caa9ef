/*
 * Builds the title and message of the recovery prompt in Chinese or English. The language comes
 * from the first locale variable that is set and holds valid UTF-8, compared by its first two
 * letters. Each public function has a form that takes the environment as a lookup function and a
 * form that reads the real process environment.
 */
#include "desktop_recovery/task/recovery_prompt_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace keph::desktop_recovery {
namespace {

// Decodes each sequence in full instead of checking only its byte pattern, because overlong forms,
// surrogates and values above 0x10FFFF are also invalid.
bool valid_utf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last byte needed is at i + extra. A three-byte sequence at 0 in a two-byte string gives
    // 0 + 2 >= 2 and is rejected before anything past the end is read.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each length. The bytes C0 80 decode to 0, below 0x80, and so
    // count as overlong.
    static constexpr std::uint32_t min_for[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min_for[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// The order sets the priority: LC_ALL overrides LC_MESSAGES, which overrides LANG. A value that is
// not valid UTF-8 is skipped as if unset.
std::string locale_text(const EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = environment(name);
    if (value && valid_utf8(*value)) return *value;
  }
  return {};
}

std::optional<std::string> process_environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

bool prompts_in_chinese(const EnvironmentLookup& environment) {
  std::string locale = locale_text(environment);
  std::transform(locale.begin(), locale.end(), locale.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the prefix counts, so zh_CN.UTF-8 and ZH both match, while an empty locale falls back to
  // English.
  return locale.size() >= 2 && locale.compare(0, 2, "zh") == 0;
}

bool prompts_in_chinese() { return prompts_in_chinese(process_environment); }

RecoveryPrompt recovery_prompt_text(const std::string& version, const EnvironmentLookup& environment) {
  if (prompts_in_chinese(environment)) {
    return {"应用未能正常启动，已发现新版本 " + version + "。是否立即下载并安装？", "启动恢复更新"};
  }
  return {"The application did not start correctly. Version " + version + " is available. Download and install it now?",
          "Startup recovery update"};
}

RecoveryPrompt recovery_prompt_text(const std::string& version) {
  return recovery_prompt_text(version, process_environment);
}

}  // namespace keph::desktop_recovery
