// Request bodies sent in pieces, against the loopback server's /sink, which counts and hashes
// what arrives.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <future>
#include <thread>

#include "http/http_client_fixture.h"

namespace keph::http {
namespace {

using namespace std::chrono_literals;
using HttpUploadTest = HttpClientTest;

// Half of the default max_upload_piece_bytes of 1 MiB, so a full piece passes the size check under
// the default limits.
constexpr std::size_t kPiece = 512 * 1024;

// A body that no piece boundary lines up with: a 1,000,003-byte block of varied bytes, repeated.
Bytes body_slice(std::uint64_t offset, std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The byte depends only on its absolute position in the body, so slices cut at different
    // boundaries join into the same body.
    const std::uint64_t k = (offset + i) % 1000003;
    // k stays below 1,000,003, so the product fits in 64 bits, and the cast keeps bits 13 to 20 of
    // it. For k = 1 that is 2654435761 >> 13 = 324027, which leaves 187.
    out[i] = static_cast<std::uint8_t>((k * 2654435761u) >> 13);
  }
  return out;
}

// Regenerates the body slice by slice and feeds each to zlib's running CRC, so a large body never
// sits in memory whole. The last slice takes what is left: for a size of 12 the one slice has 12
// bytes.
std::uint32_t body_crc(std::uint64_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::uint64_t offset = 0; offset < size; offset += kPiece) {
    const Bytes slice = body_slice(offset, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - offset)));
    crc = crc32(crc, slice.data(), static_cast<uInt>(slice.size()));
  }
  return static_cast<std::uint32_t>(crc);
}

// The callback shares ownership of the promise, which therefore outlives this call until the
// answer comes; a std::promise can only be moved, so a lambda holding it directly could not be
// copied. The callback may run only once, as a second set_value would throw.
std::future<Result<std::uint64_t>> write(HttpClient& client, ResourceId rid, std::uint64_t offset, Bytes piece) {
  auto p = std::make_shared<std::promise<Result<std::uint64_t>>>();
  client.fetch_write_body(rid, offset, std::move(piece), [p](Result<std::uint64_t> r) { p->set_value(std::move(r)); });
  return p->get_future();
}

// Returns before the response head is there, so that a test can write pieces while the request
// runs. Waiting for the head first would block, because /sink reports on the body it received.
std::future<Result<ResponseHead>> send_async(HttpClient& client, ResourceId rid) {
  auto p = std::make_shared<std::promise<Result<ResponseHead>>>();
  client.fetch_send(rid, [p](Result<ResponseHead> r) { p->set_value(std::move(r)); });
  return p->get_future();
}

// Fills Request in member order: the nullopt is the inline body, which must stay unset when
// body_length is given.
Request upload(const std::string& method, const std::string& url, std::uint64_t length) {
  return {method, url, {{"Content-Type", "application/octet-stream"}}, std::nullopt, length};
}

TEST_F(HttpUploadTest, ABodyInPiecesArrivesWholeWhileTheShellHoldsOnlyAFew) {
  HttpClient client(config());
  // With 512 KiB pieces this makes 48 full ones and a last one of 12345 bytes, so the short final
  // piece is covered too.
  constexpr std::uint64_t size = 24 * 1024 * 1024 + 12345;
  for (const char* method : {"POST", "PUT"}) {
    auto rid = client.fetch(upload(method, server_->url() + "/sink", size));
    ASSERT_TRUE(rid) << rid.error().message;
    // The send has to start before the loop: without a transfer taking bytes, the queue would fill
    // and the get() on a write would never return.
    auto head = send_async(client, rid.value());
    std::size_t most_held = 0;
    for (std::uint64_t offset = 0; offset < size; offset += kPiece) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - offset));
      // Waiting for each acknowledgement keeps to the protocol, since UploadQueue refuses a piece
      // pushed while it is full.
      auto accepted = write(client, rid.value(), offset, body_slice(offset, n)).get();
      ASSERT_TRUE(accepted) << accepted.error().message;
      // An acknowledgement carries the total accepted so far, which is also the offset of the next
      // piece.
      EXPECT_EQ(accepted.value(), offset + n);
      most_held = std::max(most_held, client.queued_upload_bytes());
    }
    // Three pieces are 1.5 MiB, against a body of more than 24 MiB.
    EXPECT_LE(most_held, 3 * kPiece);
    auto answer = head.get();
    ASSERT_TRUE(answer) << answer.error().message;
    const std::string doc = read_all(client, answer.value().body_rid);
    // The count shows that nothing was lost or repeated, and the CRC below that the bytes came in
    // the right order.
    EXPECT_NE(doc.find("\"bytes\": " + std::to_string(size)), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"crc32\": " + std::to_string(body_crc(size))), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"contentType\": \"application/octet-stream\""), std::string::npos) << doc;
  }
  EXPECT_EQ(client.queued_upload_bytes(), 0u);
  EXPECT_EQ(client.open_resources(), 0u);
}

// libcurl labels a POST body as application/x-www-form-urlencoded unless told otherwise. A null
// type at the server shows that this default was not sent, for a body in pieces and for an inline
// one.
TEST_F(HttpUploadTest, ABodyWithoutATypeIsNotLabelledAsAForm) {
  HttpClient client(config());
  for (Request request : {Request{"POST", server_->url() + "/sink", {}, std::nullopt, 4},
                          Request{"POST", server_->url() + "/sink", {}, Bytes{'a', 'b', 'c', 'd'}}}) {
    auto rid = client.fetch(request).value();
    auto head = send_async(client, rid);
    if (request.body_length) {
      ASSERT_TRUE(write(client, rid, 0, body_slice(0, 4)).get());
    }
    auto answer = head.get();
    ASSERT_TRUE(answer);
    const std::string doc = read_all(client, answer.value().body_rid);
    EXPECT_NE(doc.find("\"contentType\": null"), std::string::npos) << doc;
  }
}

TEST_F(HttpUploadTest, PiecesBeforeTheSendWaitForTheTransfer) {
  HttpConfig c = config();
  // With room for two, the first piece is acknowledged at once and the second fills the queue.
  c.max_upload_queued_pieces = 2;
  HttpClient client(c);
  auto rid = client.fetch(upload("POST", server_->url() + "/sink", 3 * 4)).value();
  ASSERT_TRUE(write(client, rid, 0, body_slice(0, 4)).get());
  auto held = write(client, rid, 4, body_slice(4, 4));  // the queue is full now: no answer yet
  EXPECT_EQ(held.wait_for(200ms), std::future_status::timeout);
  // The transfer now takes the queued bytes, which makes room and releases the acknowledgement
  // held back above.
  auto head = send_async(client, rid);
  ASSERT_TRUE(held.get());
  ASSERT_TRUE(write(client, rid, 8, body_slice(8, 4)).get());
  auto answer = head.get();
  ASSERT_TRUE(answer);
  // The CRC over all 12 bytes shows that the pieces queued before the send went out ahead of the
  // later one.
  EXPECT_NE(read_all(client, answer.value().body_rid).find("\"crc32\": " + std::to_string(body_crc(12))),
            std::string::npos);
}

// The second piece of an upload whose first 10 bytes were accepted, and a part of the message that
// must refuse it.
struct Violation {
  const char* name;
  std::uint64_t offset;
  std::size_t size;
  const char* refusal;
};

// HttpClientTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class HttpUploadViolation : public HttpClientTest, public ::testing::WithParamInterface<Violation> {};

// One good piece, then one that breaks the rules: the piece is refused, the request fails rather
// than send a damaged body, and nothing more is taken for it.
TEST_P(HttpUploadViolation, FailsTheWholeRequest) {
  const auto& v = GetParam();
  HttpConfig c = config();
  // Larger than the 50 bytes declared below, so a piece can pass the size check and still run past
  // the declared length.
  c.max_upload_piece_bytes = 64;
  HttpClient client(c);
  auto rid = client.fetch(upload("POST", server_->url() + "/sink?name=" + std::string(v.name), 50)).value();
  auto head = send_async(client, rid);
  ASSERT_TRUE(write(client, rid, 0, body_slice(0, 10)).get());
  auto refused = write(client, rid, v.offset, body_slice(v.offset, v.size)).get();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find(v.refusal), std::string::npos) << refused.error().message;
  auto answer = head.get();
  ASSERT_FALSE(answer);
  EXPECT_NE(answer.error().message.find("request body: "), std::string::npos) << answer.error().message;
  // Offset 10 is the right place for the next piece, so this refusal comes from the request being
  // gone and not from the offset.
  auto later = write(client, rid, 10, body_slice(10, 10)).get();
  ASSERT_FALSE(later);
  EXPECT_NE(later.error().message.find("unknown or finished request"), std::string::npos);
  EXPECT_EQ(client.queued_upload_bytes(), 0u);
  EXPECT_EQ(client.open_resources(), 0u);
}

// The size is checked before the declared length: 65 bytes are refused for exceeding 64, though
// they also exceed the 40 still to come. 41 bytes pass the size check and fail on those 40.
INSTANTIATE_TEST_SUITE_P(Pieces, HttpUploadViolation,
                         ::testing::Values(Violation{"gap", 11, 5, "where 10 was expected"},
                                           Violation{"repeat", 0, 10, "where 10 was expected"},
                                           Violation{"oversized", 10, 65, "more than 64 bytes"},
                                           Violation{"beyond", 10, 41, "declared length"},
                                           Violation{"empty", 10, 0, "empty"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(HttpUploadTest, RequestsThatTakeNoPiecesRefuseThem) {
  HttpConfig c = config();
  c.max_upload_bytes = 1000;
  HttpClient client(c);
  // No request has been started on this client yet, so the id belongs to none.
  auto unknown = write(client, 4242, 0, body_slice(0, 4)).get();
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().message.find("unknown or finished request"), std::string::npos);

  EXPECT_FALSE(client.fetch(upload("POST", server_->url() + "/sink", 1001)));  // beyond the largest body
  Request both = upload("POST", server_->url() + "/sink", 4);
  both.body = Bytes{'a'};
  // A body both inline and declared is refused by fetch itself, so no resource is left to cancel.
  EXPECT_FALSE(client.fetch(both));

  auto inline_rid = client.fetch({"POST", server_->url() + "/echo", {}, Bytes{'a'}}).value();
  auto refused = write(client, inline_rid, 0, body_slice(0, 4)).get();
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("no body sent in pieces"), std::string::npos);
  EXPECT_FALSE(send(client, inline_rid));  // the page broke the protocol of this request

  // A GET takes no body at all, declared or not.
  auto get_rid = client.fetch(upload("GET", server_->url() + "/hello", 4)).value();
  // sanitize_request cleared the declared length of the GET, so the request has no queue for this
  // piece.
  EXPECT_FALSE(write(client, get_rid, 0, body_slice(0, 4)).get());
  // The GET was never sent, so a count of zero means that the refused piece alone ended its
  // request.
  EXPECT_EQ(client.open_resources(), 0u);
}

TEST_F(HttpUploadTest, CancelDuringTheUploadStopsItAndRefusesLaterPieces) {
  // Records left by earlier uploads would confuse the searches below, which look through the whole
  // list.
  clear_sinks();
  HttpClient client(config());
  constexpr std::uint64_t size = 64 * 1024 * 1024;
  auto rid = client.fetch(upload("POST", server_->url() + "/sink?name=cancelled", size)).value();
  auto head = send_async(client, rid);
  std::uint64_t offset = 0;
  // Four pieces are 2 MiB of the declared 64 MiB, so the cancel lands well inside the upload.
  for (; offset < 4 * kPiece; offset += kPiece) ASSERT_TRUE(write(client, rid, offset, body_slice(offset, kPiece)).get());
  client.fetch_cancel(rid);
  EXPECT_FALSE(head.get());
  // The offset is the one expected next, so only the cancel can be the cause of the refusal.
  EXPECT_FALSE(write(client, rid, offset, body_slice(offset, kPiece)).get());
  EXPECT_EQ(client.queued_upload_bytes(), 0u);
  EXPECT_EQ(client.open_resources(), 0u);
  // The server saw the connection end before the declared length.
  std::string sinks;
  // The server notices the closed connection in its own time, so this polls for up to 100 times 50
  // ms, about five seconds.
  for (int i = 0; i < 100 && sinks.find("cancelled") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    sinks = fetch_text("/__test/sinks");
  }
  EXPECT_NE(sinks.find("\"complete\": false"), std::string::npos) << sinks;
  EXPECT_EQ(sinks.find("\"complete\": true"), std::string::npos) << sinks;
}

TEST_F(HttpUploadTest, ABodyWhosePiecesStopComingFailsItsRequest) {
  HttpConfig c = config();
  // Replaces the default of two minutes, so that the test sees the timeout quickly.
  c.upload_stall_timeout = 300ms;
  HttpClient client(c);
  // Sent and waiting for the rest, or never sent with a piece held: both are let go.
  auto sending = client.fetch(upload("POST", server_->url() + "/sink", 8)).value();
  auto head = send_async(client, sending);
  ASSERT_TRUE(write(client, sending, 0, body_slice(0, 4)).get());
  auto held = client.fetch(upload("POST", server_->url() + "/sink", 8)).value();
  ASSERT_TRUE(write(client, held, 0, body_slice(0, 4)).get());
  auto answer = head.get();
  ASSERT_FALSE(answer);
  EXPECT_NE(answer.error().message.find("stopped coming"), std::string::npos) << answer.error().message;
  // The second request was never sent and has no head callback to wait for, so its end shows only
  // in the resource count, polled here for about two seconds.
  for (int i = 0; i < 100 && client.open_resources() > 0; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(client.open_resources(), 0u);
  EXPECT_EQ(client.queued_upload_bytes(), 0u);
}

TEST_F(HttpUploadTest, ABodyInPiecesIsNeverSentTwiceForARedirect) {
  HttpClient client(config());
  // 307 keeps the method and body: the pieces are gone, so the request fails.
  auto kept = client.fetch(upload("POST", server_->url() + "/redirect?status=307&to=" + server_->url() + "/echo", 4)).value();
  auto kept_head = send_async(client, kept);
  ASSERT_TRUE(write(client, kept, 0, body_slice(0, 4)).get());
  auto failed = kept_head.get();
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().message.find("redirect"), std::string::npos) << failed.error().message;
  // 303 turns it into a GET without a body, which goes ahead.
  auto dropped = client.fetch(upload("POST", server_->url() + "/redirect?status=303&to=" + server_->url() + "/echo", 4)).value();
  auto dropped_head = send_async(client, dropped);
  // The piece still has to be written: the declared body belongs to the first hop, and only the
  // request after the 303 goes without it.
  ASSERT_TRUE(write(client, dropped, 0, body_slice(0, 4)).get());
  auto answer = dropped_head.get();
  ASSERT_TRUE(answer) << answer.error().message;
  // /echo reports the method it received, which shows that the second hop really went out as a
  // GET.
  EXPECT_NE(read_all(client, answer.value().body_rid).find("\"method\": \"GET\""), std::string::npos);
  EXPECT_EQ(client.open_resources(), 0u);
}

}  // namespace
}  // namespace keph::http
