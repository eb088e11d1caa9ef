/*
 * Checks Base64 by round trips, known values and malformed text.
 */
#include "shell/base64.h"

#include <gtest/gtest.h>

namespace keph::shell {
namespace {

TEST(Base64, RoundTripsEveryLengthAndByte) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << bytes.size();
    // 37 is odd, so the first 256 steps produce each byte value once.
    bytes += static_cast<char>((i * 37) & 0xff);
  }
  EXPECT_EQ(base64_encode("Man"), "TWFu");
  EXPECT_EQ(base64_encode("Ma"), "TWE=");
  EXPECT_EQ(base64_encode("M"), "TQ==");
}

TEST(Base64, RefusesMalformedText) {
  // Covers wrong lengths, misplaced padding and characters outside the standard alphabet.
  for (const char* text : {"TWF", "TW=u", "T===", "TWFu=", "TW\nu", "TWF-", "=TWF", "TWE=TWE="}) {
    EXPECT_FALSE(base64_decode(text)) << text;
  }
}

}  // namespace
}  // namespace keph::shell
