/*
 * Exercises the client against a real HTTPS server on the loopback interface, from the first
 * request to cancellation, redirects, flow control, cookies and proxies. A typical test fetches a
 * handle, sends it, then reads the body through the handle in the response head. Tests about
 * timing use the server's gated route, which holds back the rest of a body until `release` names
 * the gate, so they need not guess how long a transfer takes. Gate names differ from test to test
 * because the server is shared by the suite. Where handles are counted, zero means that both the
 * request and its body have been let go.
 */
#include "http/http_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "http/http_client_fixture.h"

namespace keph::http {
namespace {

using namespace std::chrono_literals;

TEST_F(HttpClientTest, GetDeliversHeadThenBodyThenEnd) {
  HttpClient client(config());
  const auto head = get(client, server_->url() + "/hello");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.status_text, "OK");
  EXPECT_EQ(head.url, server_->url() + "/hello");
  EXPECT_EQ(read_all(client, head.body_rid), "hello");
  // Reading the end piece is enough to free the handles; no cancel is needed after a complete
  // read.
  EXPECT_EQ(client.open_resources(), 0u);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
  HttpClient client(config());
  auto rid = client.fetch({"POST", server_->url() + "/echo", {{"x-ai-auth-token", "tok"}, {"Content-Type", "text/plain"}},
                           Bytes{'p', 'i', 'n', 'g'}});
  ASSERT_TRUE(rid);
  auto head = send(client, rid.value());
  ASSERT_TRUE(head);
  const auto body = read_all(client, head.value().body_rid);
  EXPECT_NE(body.find("\"method\": \"POST\""), std::string::npos) << body;
  EXPECT_NE(body.find("[\"x-ai-auth-token\", \"tok\"]"), std::string::npos) << body;
  // The echo route reports the body in Base64, so the four bytes sent come back as eight
  // characters, padding included.
  EXPECT_NE(body.find("\"body\": \"cGluZw==\""), std::string::npos) << body;
}

TEST_F(HttpClientTest, ACompressedReplyReachesThePageDecodedWithoutItsEncodingHeaders) {
  HttpClient client(config());
  // The comma belongs to the repeated text: 1000 times the six bytes of "hello," gives the 6000
  // bytes expected below.
  const auto head = get(client, server_->url() + "/gzip?text=hello,&repeat=1000");
  EXPECT_EQ(head.status, 200);
  for (const auto& [name, value] : head.headers) {
    EXPECT_NE(name, "Content-Encoding") << value;
    EXPECT_NE(name, "Content-Length") << value;  // the compressed length, not what the page reads
  }
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "hello,";
  EXPECT_EQ(read_all(client, head.body_rid), expected);
}

TEST_F(HttpClientTest, PiecesArriveBeforeTheBodyEnds) {
  HttpClient client(config());
  const auto head = get(client, server_->url() + "/gated?name=pieces");
  // The server holds the rest of the body until it is released, so this piece can only have
  // come through while the body was still open.
  auto first = read(client, head.body_rid);
  ASSERT_TRUE(first);
  EXPECT_EQ(text(first.value().data), "first");
  EXPECT_FALSE(first.value().end);
  release("pieces");
  EXPECT_EQ(read_all(client, head.body_rid), "second");
}

TEST_F(HttpClientTest, CancellingOneBodyMidStreamLeavesOthersAlone) {
  HttpClient client(config());
  const auto a = get(client, server_->url() + "/gated?name=cancel-a");
  const auto b = get(client, server_->url() + "/gated?name=cancel-b");
  // Taking the first piece of both bodies proves that both streams are running before one is
  // cancelled. It also leaves only "second" to be read from the other body at the end.
  ASSERT_TRUE(read(client, a.body_rid));
  ASSERT_TRUE(read(client, b.body_rid));
  // A read that is waiting when the body is cancelled gets an error, and later reads too.
  std::promise<Result<BodyPiece>> waiting;
  // This does not go through `read`, which would block here: the server is holding the rest back,
  // so the read must still be pending when the cancel arrives.
  client.fetch_read_body(a.body_rid, [&](Result<BodyPiece> r) { waiting.set_value(std::move(r)); });
  client.fetch_cancel_body(a.body_rid);
  EXPECT_FALSE(waiting.get_future().get());
  EXPECT_FALSE(read(client, a.body_rid));
  // Both gates are opened, the cancelled one too, so that the server is not left holding a
  // response.
  release("cancel-a");
  release("cancel-b");
  EXPECT_EQ(read_all(client, b.body_rid), "second");
  EXPECT_EQ(client.open_resources(), 0u);
}

TEST_F(HttpClientTest, CancellingTheRequestEndsItsBodyToo) {
  HttpClient client(config());
  auto rid = client.fetch({"GET", server_->url() + "/gated?name=cancel-req", {}, {}});
  auto head = send(client, rid.value());
  ASSERT_TRUE(head);
  client.fetch_cancel(rid.value());
  // The body has its own handle, yet cancelling by the request's handle must make reads on it fail
  // as well.
  EXPECT_FALSE(read(client, head.value().body_rid));
  client.fetch_cancel(rid.value());  // a second cancel is harmless
  release("cancel-req");
}

TEST_F(HttpClientTest, CancellingEverythingEndsEveryOpenRequestAndBody) {
  HttpClient client(config());
  const auto a = get(client, server_->url() + "/gated?name=all-a");
  // The two handles cover both states: the first has its head and an open body, the second was
  // fetched but never sent. Sending the second after the cancel must fail.
  auto rid = client.fetch({"GET", server_->url() + "/gated?name=all-b", {}, {}});
  ASSERT_TRUE(rid);
  client.fetch_cancel_all();
  EXPECT_FALSE(read(client, a.body_rid));
  EXPECT_FALSE(send(client, rid.value()));
  release("all-a");
  release("all-b");
  // The count may reach zero a little after the cancel returns, so it is polled for up to 200
  // times 10 ms, about two seconds, rather than checked once.
  for (int i = 0; i < 200 && client.open_resources() != 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(client.open_resources(), 0u);
  client.fetch_cancel_all();  // nothing left: harmless
}

TEST_F(HttpClientTest, OutOfScopeUrlIsRefusedBeforeAnyConnection) {
  // The server and its log are shared by the suite, so entries from earlier tests must go before
  // an empty log can prove anything.
  clear_server_log();
  HttpClient client(config());
  // Each address differs from the allowed one in a single respect: the host name, the scheme or
  // the port. A scope check that ignored one of these would let that address through.
  const std::string refused[] = {
      server_->url_for_host("localhost") + "/hello",                    // another host, same server
      "http://127.0.0.1:" + std::to_string(server_->port()) + "/hello",  // plain http
      "https://127.0.0.1:1/hello",
  };
  for (const auto& url : refused) {
    auto rid = client.fetch({"GET", url, {}, {}});
    ASSERT_FALSE(rid) << url;
    EXPECT_NE(rid.error().message.find("not allowed"), std::string::npos);
  }
  // An error from `fetch` alone would not show that nothing was sent; the empty log does.
  EXPECT_EQ(server_log(), "[]");
}

TEST_F(HttpClientTest, RedirectOutOfScopeIsRefused) {
  clear_server_log();
  HttpClient client(config());
  const std::string target = server_->url_for_host("localhost") + "/echo";
  auto rid = client.fetch({"GET", server_->url() + "/redirect?to=" + target, {{"x-ai-auth-token", "secret"}}, {}});
  // The first address is in scope, so `fetch` accepts it. The refusal can come only while the
  // redirect is being followed, and therefore arrives through `send`.
  ASSERT_TRUE(rid);
  auto head = send(client, rid.value());
  ASSERT_FALSE(head);
  EXPECT_NE(head.error().message.find("not allowed by the URL scope"), std::string::npos) << head.error().message;
  const auto log = server_log();
  // The search starts at the beginning of the path because the redirect request itself is logged
  // and carries "/echo" in its query. Looking for "/echo" alone would match that entry.
  EXPECT_EQ(log.find("\"path\": \"/echo"), std::string::npos) << log;
  EXPECT_EQ(client.open_resources(), 0u);
}

TEST_F(HttpClientTest, RedirectToAnotherOriginDropsTheSessionHeaders) {
  // Both origins are in scope here, so the redirect is followed and the only question left is
  // which headers travel along.
  HttpClient client(config({server_->url() + "/**", server_->url_for_host("localhost") + "/**"}));
  const Headers headers = {{"x-ai-auth-token", "secret"}, {"Cookie", "sid=1"}, {"x-keep", "yes"}};
  const auto cross = get(client, server_->url() + "/redirect?to=" + server_->url_for_host("localhost") + "/echo", headers);
  EXPECT_EQ(cross.status, 200);
  EXPECT_EQ(cross.url, server_->url_for_host("localhost") + "/echo");
  const auto cross_body = read_all(client, cross.body_rid);
  EXPECT_EQ(cross_body.find("secret"), std::string::npos) << cross_body;
  EXPECT_EQ(cross_body.find("sid=1"), std::string::npos) << cross_body;
  // The unrelated header must survive, which rules out a client that passes by dropping every
  // header.
  EXPECT_NE(cross_body.find("x-keep"), std::string::npos) << cross_body;

  // A relative target stays on the same origin, so the token must still be sent.
  const auto same = get(client, server_->url() + "/redirect?to=/echo", headers);
  EXPECT_NE(read_all(client, same.body_rid).find("secret"), std::string::npos);
}

TEST_F(HttpClientTest, SeeOtherTurnsPostIntoGet) {
  HttpClient client(config());
  auto rid = client.fetch({"POST", server_->url() + "/redirect?status=303&to=/echo", {}, Bytes{'x'}});
  auto head = send(client, rid.value());
  ASSERT_TRUE(head);
  const auto body = read_all(client, head.value().body_rid);
  // The echo reports the method of the request that reached it, which is the one made after the
  // 303.
  EXPECT_NE(body.find("\"method\": \"GET\""), std::string::npos) << body;
}

TEST_F(HttpClientTest, FiftyRequestsInParallel) {
  HttpClient client(config());
  constexpr int count = 50;
  // Each thread writes only its own slot, and the vector is sized beforehand, so the threads need
  // no lock.
  std::vector<std::promise<std::string>> results(count);
  std::vector<ResourceId> rids;
  for (int i = 0; i < count; ++i) {
    auto rid = client.fetch({"GET", server_->url() + "/stream?pieces=4&size=1000&delay_ms=20", {}, {}});
    ASSERT_TRUE(rid);
    rids.push_back(rid.value());
  }
  std::vector<std::thread> readers;
  for (int i = 0; i < count; ++i) {
    readers.emplace_back([&, i] {
      auto head = send(client, rids[i]);
      // A failed request stores its error message as the result, so the comparison below names the
      // cause instead of the thread stopping the test.
      results[i].set_value(head ? read_all(client, head.value().body_rid) : head.error().message);
    });
  }
  for (auto& t : readers) t.join();
  // Four pieces of 1000 bytes in letter order: a piece lost, repeated or mixed in from another
  // transfer changes the 4000-byte result.
  const std::string expected = std::string(1000, 'A') + std::string(1000, 'B') + std::string(1000, 'C') +
                               std::string(1000, 'D');
  for (auto& r : results) EXPECT_EQ(r.get_future().get(), expected);
  EXPECT_EQ(client.open_resources(), 0u);
}

TEST_F(HttpClientTest, UnreadBodyIsHeldBackAtTheQueueLimit) {
  HttpConfig c = config();
  c.max_queued_bytes = 256 * 1024;
  HttpClient client(c);
  constexpr std::size_t size = 16 * 1024 * 1024;
  const auto head = get(client, server_->url() + "/bytes?size=" + std::to_string(size));
  std::this_thread::sleep_for(500ms);  // plenty of time to buffer everything, were nothing holding it back
  // The limit can be overshot by data already on its way when the transfer pauses, hence the
  // allowance: 256 KiB plus 128 KiB is 384 KiB, far below the 16 MiB on offer.
  EXPECT_LE(client.queued_body_bytes(head.body_rid), c.max_queued_bytes + 128 * 1024);
  std::size_t total = 0;
  for (;;) {
    auto piece = read(client, head.body_rid);
    ASSERT_TRUE(piece);
    if (piece.value().end) break;
    EXPECT_LE(piece.value().data.size(), c.max_piece_bytes);
    total += piece.value().data.size();
  }
  // Reading everything afterwards shows that a paused transfer resumes and that no bytes were lost
  // while it was held.
  EXPECT_EQ(total, size);
}

TEST_F(HttpClientTest, ServerCertificateIsVerified) {
  HttpConfig c = config();
  // Without the test authority nothing vouches for the server's certificate, so the request must
  // fail before a head is delivered.
  c.ca_bundle.reset();
  HttpClient client(c);
  auto rid = client.fetch({"GET", server_->url() + "/hello", {}, {}});
  auto head = send(client, rid.value());
  EXPECT_FALSE(head);
}

TEST_F(HttpClientTest, PersistentCookiesSurviveARestartInAPrivateFile) {
  TempDir data("keph-cookies");
  HttpConfig c = config();
  // The test does not create the "store" directory, so the client has to make it before it can
  // save the cookies.
  c.cookie_file = data.path() / "store" / "cookies.txt";
  {
    HttpClient client(c);
    const auto head = get(client, server_->url() + "/set-cookie?name=sid&value=abc");
    for (const auto& h : head.headers) EXPECT_NE(h.first, "Set-Cookie");  // never shown to the page
    read_all(client, head.body_rid);
  }
  struct stat st {};
  ASSERT_EQ(::stat(c.cookie_file.c_str(), &st), 0);
  // The mask keeps only the permission bits; 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  HttpClient again(c);
  const auto echo = get(again, server_->url() + "/echo");
  EXPECT_NE(read_all(again, echo.body_rid).find("sid=abc"), std::string::npos);
}

TEST_F(HttpClientTest, TheSystemProxyIsAskedOncePerOrigin) {
  std::atomic<int> asked = 0;
  HttpConfig c = config();
  std::string answer = "http://127.0.0.1:1";  // nothing listens there
  // The lambda refers to `asked` and `answer` outside the clients, so the count runs across both
  // of them and the answer can be changed in between.
  c.proxy_for = [&](const std::string&) -> std::optional<std::string> {
    ++asked;
    return answer;
  };
  {
    HttpClient client(c);
    auto rid = client.fetch({"GET", server_->url() + "/hello", {}, {}});
    // The failure proves that the proxy was used, since a direct connection to the test server
    // would have succeeded.
    EXPECT_FALSE(send(client, rid.value()));  // went to the (absent) proxy
  }
  answer = "";  // direct
  HttpClient client(c);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read_all(client, get(client, server_->url() + "/hello").body_rid), "hello");
  // One question comes from the first client and one from the second, whose three requests share
  // an origin. A total of 2 also shows that the answer is not carried over between clients.
  EXPECT_EQ(asked, 2);
}

TEST_F(HttpClientTest, UnknownHandlesAnswerErrors) {
  HttpClient client(config());
  EXPECT_FALSE(send(client, 999));
  EXPECT_FALSE(read(client, 999));
  auto rid = client.fetch({"GET", server_->url() + "/hello", {}, {}});
  auto head = send(client, rid.value());
  ASSERT_TRUE(head);
  // The handle is still known, because its body has not been read, but it has already been used to
  // send.
  EXPECT_FALSE(send(client, rid.value()));  // a request is sent once
  read_all(client, head.value().body_rid);
}

}  // namespace
}  // namespace keph::http
