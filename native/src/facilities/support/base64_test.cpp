/*
 * Checks the codec with a round trip over the 256 byte values and with a table of texts that must
 * decode or be refused.
 */
#include "support/base64.h"

#include <gtest/gtest.h>

namespace keph {
namespace {

TEST(Base64, RoundTripsEveryByteValue) {
  // 256 is 85 groups of three plus one byte, so the round trip also covers an ending with two
  // padding signs.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  auto decoded = base64_decode(base64_encode(all));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, all);
}

TEST(Base64, DecodesTable) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  };
  // nullopt marks a text that must be refused.
  const Case cases[] = {
      {"", std::string()},
      {"AQ==", std::string("\x01")},
      {"aGVsbG8=", std::string("hello")},
      {"aGVs\nbG8=", std::string("hello")},  // wrapped lines are accepted
      {"aGVsbG8", std::nullopt},             // missing padding
      {"aGV$bG8=", std::nullopt},            // not in the alphabet
      {"aGVsbG8=AAAA", std::nullopt},        // data after the padding
  };
  for (const auto& c : cases) {
    auto got = base64_decode(c.text);
    // Stops on a mismatch, so the expected value below is read only when it exists. The printed
    // text names the failing row.
    ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(std::string(got->begin(), got->end()), *c.bytes) << c.text;
    }
  }
}

}  // namespace
}  // namespace keph
