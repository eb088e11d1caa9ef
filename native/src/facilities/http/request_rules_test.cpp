/*
 * Checks the request rules directly, without a client or a server. A shared POST with session
 * headers goes through redirects to the same and to another origin, and small hand-built requests
 * and header lists test validation, the removal of headers and the choice between inline and
 * piecewise bodies. Tables hold the cases where status, method or encoding decides the result.
 */
#include "http/request_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace keph::http {
namespace {

// Compares names exactly, so a test must spell a header as session_post does.
bool has_header(const Request& r, const std::string& name) {
  return std::any_of(r.headers.begin(), r.headers.end(), [&](const auto& h) { return h.first == name; });
}

// Mixes upper and lower case in the session headers, so that dropping them depends on a
// case-insensitive match. "x-workspace" is the ordinary header that must survive each hop.
Request session_post(const std::string& url) {
  return Request{"POST", url,
                 {{"x-ai-auth-token", "t"}, {"Cookie", "a=b"}, {"Authorization", "Bearer z"},
                  {"Content-Type", "application/json"}, {"x-workspace", "w"}},
                 Bytes{'{', '}'}};
}

TEST(RequestRules, RedirectMethodAndBodyTable) {
  struct Case {
    long status;
    const char* method;
    const char* next_method;
    bool keeps_body;
  };
  // The last row is the easy one to get wrong: a 302 turns only a POST into a GET, so a PUT goes
  // on with its body.
  const Case cases[] = {
      {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false},
      {303, "PUT", "GET", false},  {307, "POST", "POST", true}, {308, "PUT", "PUT", true},
      {302, "PUT", "PUT", true},
  };
  for (const auto& c : cases) {
    Request r = session_post("https://a.keph.com/x");
    r.method = c.method;
    const Request next = follow_redirect(r, c.status, "https://a.keph.com/y");
    EXPECT_EQ(next.method, c.next_method) << c.status << " " << c.method;
    EXPECT_EQ(next.body.has_value(), c.keeps_body) << c.status << " " << c.method;
    // The Content-Type must go exactly when the body goes.
    EXPECT_EQ(has_header(next, "Content-Type"), c.keeps_body) << c.status << " " << c.method;
  }
}

TEST(RequestRules, LeavingTheOriginDropsSessionHeaders) {
  const Request r = session_post("https://a.keph.com/x");
  const Request same = follow_redirect(r, 307, "https://a.keph.com/other");
  EXPECT_TRUE(has_header(same, "x-ai-auth-token"));
  EXPECT_TRUE(has_header(same, "Cookie"));
  // The two hosts share a parent domain, yet a different host is already another origin.
  const Request other = follow_redirect(r, 307, "https://b.keph.com/x");
  EXPECT_FALSE(has_header(other, "x-ai-auth-token"));
  EXPECT_FALSE(has_header(other, "Cookie"));
  EXPECT_FALSE(has_header(other, "Authorization"));
  EXPECT_TRUE(has_header(other, "x-workspace"));
}

TEST(RequestRules, SanitizeRefusesInjectionAndDropsTransportHeaders) {
  EXPECT_FALSE(sanitize_request({"GET", "https://a/", {{"x-a", "1\r\nHost: evil"}}, {}}));
  EXPECT_FALSE(sanitize_request({"GET", "https://a/", {{"bad name", "1"}}, {}}));
  EXPECT_FALSE(sanitize_request({"GE T", "https://a/", {}, {}}));
  EXPECT_FALSE(sanitize_request({"CONNECT", "https://a/", {}, {}}));
  // The lower-case method comes back as "POST", and the empty value of "x-a" is valid, so this
  // header is the only one left.
  auto ok = sanitize_request({"post", "https://a/", {{"Host", "evil"}, {"Content-Length", "9"}, {"x-a", ""}}, {}});
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.value().method, "POST");
  ASSERT_EQ(ok.value().headers.size(), 1u);
  EXPECT_EQ(ok.value().headers[0].first, "x-a");
}

TEST(RequestRules, ADecodedBodyLosesItsEncodingAndCompressedLength) {
  struct Case {
    Headers headers;
    Headers kept;
  };
  // The second case puts the length before the encoding and mixes the case of the names. The last
  // two have nothing encoded, so their lengths stay.
  const Case cases[] = {
      {{{"Content-Encoding", "gzip"}, {"Content-Length", "31"}, {"Content-Type", "text/plain"}},
       {{"Content-Type", "text/plain"}}},
      {{{"content-length", "9"}, {"CONTENT-ENCODING", "br"}}, {}},
      {{{"Content-Encoding", "identity"}, {"Content-Length", "5"}},
       {{"Content-Encoding", "identity"}, {"Content-Length", "5"}}},
      {{{"Content-Length", "5"}, {"Content-Type", "text/plain"}}, {{"Content-Length", "5"}, {"Content-Type", "text/plain"}}},
  };
  // Each case is copied, because the function edits the headers in place.
  for (auto c : cases) {
    drop_decoded_body_headers(c.headers);
    EXPECT_EQ(c.headers, c.kept);
  }
}

TEST(RequestRules, ABodyIsEitherInlineOrInPiecesAndNeverOnAGet) {
  Request both{"POST", "https://a/", {}, Bytes{'x'}, 1};
  EXPECT_FALSE(sanitize_request(both));
  // A declared length on a GET is dropped without an error, unlike the double body above.
  auto get = sanitize_request({"GET", "https://a/", {}, std::nullopt, 10});
  ASSERT_TRUE(get);
  EXPECT_FALSE(get.value().body_length);
  Request pieces{"POST", "https://a/x", {{"Content-Type", "application/zip"}}, std::nullopt, 10};
  EXPECT_FALSE(follow_redirect(pieces, 303, "https://a/y").body_length);
  // The length survives a 307 here; refusing to send the pieces again is left to the client.
  EXPECT_EQ(follow_redirect(pieces, 307, "https://a/y").body_length, 10u);
}

}  // namespace
}  // namespace keph::http
