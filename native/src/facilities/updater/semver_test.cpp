/*
 * Checks the ordering of version pairs through parsing and comparison together, and the refusal of
 * malformed text.
 */
#include "updater/semver.h"

#include <gtest/gtest.h>

namespace keph::updater {
namespace {

TEST(SemVer, OrderTable) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // The pair beta.2 and beta.11 would come out reversed if numeric identifiers were compared as
  // plain text.
  const Case cases[] = {
      {"0.1.84", "0.1.85", -1},     {"0.1.84", "0.1.84", 0},        {"0.2.0", "0.1.99", 1},
      {"1.0.0", "0.99.99", 1},      {"v0.1.85", "0.1.84", 1},       {"0.1.84+build.7", "0.1.84", 0},
      {"1.0.0-alpha", "1.0.0", -1}, {"1.0.0-alpha", "1.0.0-alpha.1", -1}, {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1}, {"1.0.0-rc.1", "1.0.0", -1}, {"0.1.10", "0.1.9", 1},
  };
  for (const auto& c : cases) {
    auto a = parse_semver(c.a), b = parse_semver(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(compare_semver(*a, *b), c.order) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, which also tests each rule from its other side.
    EXPECT_EQ(compare_semver(*b, *a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(SemVer, RejectsMalformed) {
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", " 1.2.3"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

}  // namespace
}  // namespace keph::updater
