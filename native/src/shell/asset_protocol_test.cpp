/*
 * Checks the path from request to reply against a small generated fixture table: exact key lookup,
 * the fallback order, content types, and the policy sent with pages. fixture_table and
 * fixture_security build fresh values from the same generated data, so tests share no mutable
 * state. The policy and content type functions are also called directly with literal input.
 * Expected keys, the entry count and the script hashes are written out here, so a change to the
 * fixture files has to be matched in this code.
 */
#include "shell/asset_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/csp.h"
#include "shell/generated_assets.h"

// Declared outside the namespace because the name refers to a global symbol; extern gives the
// const object external linkage.
extern const keph::shell::GeneratedAssets keph_fixture_assets;

namespace keph::shell {
namespace {

// The single quotes belong to the value, since a policy lists hash sources in quotes. Being
// literals, these also check the hashes that the generated table supplies.
constexpr std::string_view kAppScriptHash = "'sha256-b0wRP1l0lEIqepjFcKQDB8dAOfMM9dfLe8+hte1QwXg='";
constexpr std::string_view kRuntimeConfigHash =
    "'sha256-5rRCx5GAJKzlG6WCl3Rm5ElmRMtDf74wx3fYHB2mLg0='";
constexpr std::string_view kFirstInlineHash =
    "'sha256-zNRG+3FNcAc3J2NLImWFqTeU7m72PetsptJqkxWCv0A='";
constexpr std::string_view kSecondInlineHash =
    "'sha256-8QJ2SmskTw0nGavvP8lhC99qQR0kOI+14lpNKs7L/qc='";

AssetTable fixture_table() { return AssetTable(keph_fixture_assets.table); }

// Builds the configuration from generated hashes and a short policy. The directive order matters
// to the tests that compare the start of the policy.
SecurityConfig fixture_security() {
  SecurityConfig security;
  security.csp = "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self'";
  security.style_nonce_placeholder = "__KEPH_STYLE_NONCE__";
  security.script_hashes.assign(
      keph_fixture_assets.script_hashes,
      keph_fixture_assets.script_hashes + keph_fixture_assets.script_hash_count);
  // One page may have several inline scripts, so each hash is appended to the list under its page
  // key.
  for (std::size_t i = 0; i < keph_fixture_assets.inline_hash_count; ++i) {
    security.inline_hashes[keph_fixture_assets.inline_hashes[i].page].emplace_back(
        keph_fixture_assets.inline_hashes[i].hash);
  }
  return security;
}

std::string header(const AssetReply& reply, std::string_view name) {
  for (const auto& [key, value] : reply.headers) {
    if (key == name) return value;
  }
  return {};
}

// Needed beside header(), which returns an empty string both for an absent header and for an empty
// value.
bool has_header(const AssetReply& reply, std::string_view name) {
  return std::any_of(reply.headers.begin(), reply.headers.end(),
                     [&](const auto& h) { return h.first == name; });
}

TEST(AssetTable, EveryFileOfTheFolderIsFoundByItsExactKey) {
  const AssetTable table = fixture_table();
  EXPECT_EQ(table.size(), 7u);
  for (const char* key :
       {"/index.html", "/about.html", "/docs/index.html", "/assets/app-AbCd1234.js",
        "/assets/inter-latin.woff2", "/runtime-config.js", "/data.json"}) {
    EXPECT_TRUE(table.contains(key)) << key;
  }
  // Lookup is exact: a missing slash, another letter case or an empty key must not match.
  EXPECT_FALSE(table.contains("index.html"));  // keys carry the leading "/"
  EXPECT_FALSE(table.contains("/Index.html"));
  EXPECT_FALSE(table.contains(""));
  EXPECT_EQ(table.read("/data.json").value(), "{\"ok\":true}\n");
}

// The hash leads every key to some slot, known or not, so only the key comparison in find can
// reject these names. Two thousand of them over a seven-file table make hits on occupied slots
// very likely.
TEST(AssetTable, LookupOfUnknownKeysNeverMatchesAnotherEntry) {
  const AssetTable table = fixture_table();
  for (int i = 0; i < 2000; ++i) {
    EXPECT_FALSE(table.contains("/assets/missing-" + std::to_string(i) + ".js"));
  }
}

struct LookupCase {
  const char* request;
  const char* key;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. It makes a failing parameter print as its request.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << "request \"" << c.request << "\""; }

class AssetLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(AssetLookup, ResolvesToTheExpectedKey) {
  EXPECT_EQ(resolve_asset_key(fixture_table(), GetParam().request), GetParam().key)
      << "request " << GetParam().request;
}

// The cases cover each step of the lookup order. "/docs" fails as "/docs" and "/docs.html" before
// "/docs/index.html" fits. The host page is expected for two reasons: no candidate exists, as for
// "/login", or the name is refused beforehand, as for "/%zz", an encoded ".." segment, a backslash
// or a NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetLookup,
    ::testing::Values(
        LookupCase{"", "/index.html"}, LookupCase{"/", "/index.html"},
        LookupCase{"/login", "/index.html"},  // an application route
        LookupCase{"/about", "/about.html"}, LookupCase{"/about.html", "/about.html"},
        LookupCase{"/docs", "/docs/index.html"}, LookupCase{"/docs/", "/docs/index.html"},
        LookupCase{"/assets/app-AbCd1234.js?v=3", "/assets/app-AbCd1234.js"},
        LookupCase{"/assets/app-AbCd1234.js#top", "/assets/app-AbCd1234.js"},
        LookupCase{"/data.json?a=1#b", "/data.json"},
        LookupCase{"/INDEX.HTML", "/index.html"},  // case differs: falls back to the host page
        LookupCase{"/Assets/app-AbCd1234.js", "/index.html"}, LookupCase{"/%61bout", "/about.html"},
        LookupCase{"/assets%2Fapp-AbCd1234.js", "/assets/app-AbCd1234.js"},
        LookupCase{"/../index.html", "/index.html"},
        LookupCase{"/assets/../data.json", "/index.html"},
        LookupCase{"/assets/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
        LookupCase{"/..%2f..%2fetc%2fpasswd", "/index.html"},
        LookupCase{"/assets%5c..%5cdata.json", "/index.html"},
        LookupCase{"/data.json%00.html", "/index.html"}, LookupCase{"/%zz", "/index.html"},
        LookupCase{"/%4", "/index.html"}));

TEST(AssetServing, FontIsServedWithItsTypeAndWithoutPolicy) {
  const auto reply =
      serve_asset(fixture_table(), fixture_security(), "/assets/inter-latin.woff2", "keph://app");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.type.mime, "font/woff2");
  EXPECT_EQ(reply.type.header, "font/woff2");
  EXPECT_FALSE(has_header(reply, "Content-Security-Policy"));
  EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), "keph://app");
  // The first four bytes are the WOFF2 signature, which shows that the body was decompressed.
  EXPECT_EQ(reply.body.substr(0, 4), "wOF2");
}

TEST(AssetServing, ScriptsAndDataHaveTheirTypesAndNoPolicy) {
  const auto security = fixture_security();
  const auto script =
      serve_asset(fixture_table(), security, "/assets/app-AbCd1234.js?x", "keph://app");
  EXPECT_EQ(script.type.header, "text/javascript; charset=utf-8");
  EXPECT_EQ(script.body, "console.log(\"app\");\n");
  EXPECT_FALSE(has_header(script, "Content-Security-Policy"));
  EXPECT_EQ(header(script, "Access-Control-Allow-Origin"), "keph://app");
  const auto data = serve_asset(fixture_table(), security, "/data.json", "keph://app");
  EXPECT_EQ(data.type.mime, "application/json");
}

// Requests an application route, so the policy must be built for the key that answered,
// "/index.html", and not for the requested name.
TEST(AssetServing, HostPageCarriesPolicyWithEveryScriptHashAndAFreshNonce) {
  const auto reply = serve_asset(fixture_table(), fixture_security(), "/login", "keph://app");
  ASSERT_EQ(reply.key, "/index.html");
  EXPECT_EQ(reply.type.header, "text/html; charset=utf-8");
  EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), "keph://app");
  const std::string policy = header(reply, "Content-Security-Policy");
  for (auto hash : {kAppScriptHash, kRuntimeConfigHash, kFirstInlineHash, kSecondInlineHash}) {
    EXPECT_NE(policy.find(hash), std::string::npos) << hash;
  }
  EXPECT_EQ(reply.body.find("__KEPH_STYLE_NONCE__"), std::string::npos);
  // Skips the seven characters of the opening nonce=" so that the value runs up to the next quote.
  const auto at = reply.body.find("nonce=\"") + 7;
  const std::string nonce = reply.body.substr(at, reply.body.find('"', at) - at);
  // 16 bytes take 22 Base64 digits when padding is left out.
  EXPECT_GE(nonce.size(), 22u);
  // The nonce in the page must be the one in the policy, added after the configured sources.
  EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline' 'nonce-" + nonce + "'"),
            std::string::npos);
  // default-src must come through unextended and still stand first.
  EXPECT_TRUE(policy.starts_with("default-src 'self'; style-src"));
  EXPECT_NE(policy.find("script-src 'self' 'sha256-"), std::string::npos);
}

// Both the body and the policy must differ, as each carries the nonce of its own response.
TEST(AssetServing, TwoResponsesGetTwoNonces) {
  const auto security = fixture_security();
  const auto first = serve_asset(fixture_table(), security, "/", "keph://app");
  const auto second = serve_asset(fixture_table(), security, "/", "keph://app");
  EXPECT_NE(first.body, second.body);
  EXPECT_NE(header(first, "Content-Security-Policy"), header(second, "Content-Security-Policy"));
}

// Script file hashes go to every page, while inline hashes are looked up by page key; "/about"
// resolves to "/about.html".
TEST(AssetServing, OtherPagesGetThePolicyWithoutTheHostPageInlineHashes) {
  const auto reply = serve_asset(fixture_table(), fixture_security(), "/about", "keph://app");
  const std::string policy = header(reply, "Content-Security-Policy");
  EXPECT_NE(policy.find(kAppScriptHash), std::string::npos);
  EXPECT_EQ(policy.find(kFirstInlineHash), std::string::npos);
}

// A default table has no slots, so even the fallback finds no host page and the key stays empty.
// The origin header is set before the lookup and so is present on errors too.
TEST(AssetServing, TableWithoutHostPageAnswersNotFound) {
  const AssetTable empty;
  const auto reply = serve_asset(empty, fixture_security(), "/anything", "keph://app");
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), "keph://app");
}

// Extra spaces around directives are normalised, and additions follow the existing sources in the
// order given.
TEST(Policy, ExtendsOnlyTheNamedDirectivesAndKeepsTheirOrder) {
  EXPECT_EQ(
      extend_policy("default-src 'self';  style-src 'self' ; script-src 'self'",
                    {"'nonce-a'", "'nonce-b'"}, {"'sha256-x'"}),
      "default-src 'self'; style-src 'self' 'nonce-a' 'nonce-b'; script-src 'self' 'sha256-x'");
  // A policy with neither directive comes back unchanged: none is created to hold the additions.
  EXPECT_EQ(extend_policy("img-src data:", {"'nonce-a'"}, {"'sha256-x'"}), "img-src data:");
}

// Empty content shows that a known extension decides alone, whatever its letter case. Names
// without one are judged by their bytes.
TEST(ContentTypes, FollowTheExtensionThenTheContent) {
  EXPECT_EQ(content_type_for("/a/b.CSS", "").header, "text/css; charset=utf-8");
  EXPECT_EQ(content_type_for("/a.svg", "").mime, "image/svg+xml");
  EXPECT_EQ(content_type_for("/a.eot", "").mime, "application/vnd.ms-fontobject");
  EXPECT_EQ(content_type_for("/LICENSE", "plain words").mime, "text/plain");
  EXPECT_EQ(content_type_for("/page", "<!doctype html><p>").mime, "text/html");
  // The explicit length is needed because the data starts with a NUL, which would end a C string
  // at once.
  EXPECT_EQ(content_type_for("/blob", std::string("\x00\xff\x10", 3)).mime,
            "application/octet-stream");
  // The dot belongs to a directory, so it must not be taken for the start of an extension.
  EXPECT_EQ(content_type_for("/dir.v2/file", "text").mime, "text/plain");
}

}  // namespace
}  // namespace keph::shell
