/*
 * Checks URL scopes, the glob matcher and origin comparison through their public functions, using
 * tables of accepted and refused inputs. The refused rows matter most: they hold near misses of
 * the configured hosts, where a looser comparison would wrongly succeed.
 */
#include "http/url_scope.h"

#include <gtest/gtest.h>

namespace keph::http {
namespace {

TEST(UrlScope, AllowsOnlyTheConfiguredHosts) {
  // The star in "*.keph.com" may span dots, since it stops only at '/', so "a.b.keph.com" matches.
  // The literal dot after it is what refuses "keph.com" and "evilkeph.com".
  const UrlScope scope({"https://agents-test.example.com/**", "https://*.keph.com/**", "https://127.0.0.1:8443/**"});
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://agents-test.example.com/api/v1/current", true},
      {"https://agents-test.example.com", true},
      {"https://AGENTS-TEST.example.com/x", true},
      {"https://agents-test.example.com:443/x", true},
      {"https://agents-test.example.com:8443/x", false},  // another port is another origin
      {"http://agents-test.example.com/x", false},        // only https
      {"https://api.keph.com/a/b/c?q=1", true},
      {"https://a.b.keph.com/", true},
      {"https://keph.com/", false},
      {"https://keph.com.evil.net/", false},
      {"https://evilkeph.com/", false},
      {"https://user@api.keph.com/", false},  // user information is refused outright
      {"https://api.keph.com@evil.net/", false},
      {"https://127.0.0.1:8443/stream", true},
      {"https://127.0.0.1/stream", false},
      {"https://localhost:8443/stream", false},
      {"ftp://api.keph.com/", false},
      {"not a url", false},
      {"", false},
      {"https://api.keph.com/\r\nHost: x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scope.allows(c.url), c.allowed) << c.url;
}

// "/a/?" fails on "/a/" because the text ends while "?" still needs a character, whereas a
// trailing star may match nothing.
TEST(UrlScope, GlobStarsStayWithinOrCrossSegments) {
  EXPECT_TRUE(glob_match("/**", "/"));
  EXPECT_TRUE(glob_match("/**", "/a/b/c"));
  EXPECT_TRUE(glob_match("/a/*", "/a/b"));
  EXPECT_FALSE(glob_match("/a/*", "/a/b/c"));
  EXPECT_TRUE(glob_match("/a/**/z", "/a/b/c/z"));
  EXPECT_FALSE(glob_match("/a/?", "/a/"));
}

// The first pair differs in host case, path and an explicit 443, none of which changes the origin.
TEST(UrlScope, SameOriginComparesSchemeHostAndPort) {
  EXPECT_TRUE(same_origin("https://a.keph.com/x", "https://A.keph.com:443/y"));
  EXPECT_FALSE(same_origin("https://a.keph.com/x", "https://b.keph.com/x"));
  EXPECT_FALSE(same_origin("https://a.keph.com/x", "http://a.keph.com/x"));
  EXPECT_FALSE(same_origin("https://a.keph.com/x", "https://a.keph.com:8443/x"));
}

}  // namespace
}  // namespace keph::http
