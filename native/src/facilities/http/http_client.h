#pragma once
// The page's HTTP facility: requests go out on one worker thread that drives every transfer
// through libcurl; answers come back through callbacks on that worker thread (the command layer
// hands them to the main loop). Bodies stream piece by piece; a body the page does not read
// pauses its transfer once `max_queued_bytes` are waiting.
#include <functional>
#include <memory>

#include "http/http_types.h"
#include "support/result.h"

namespace keph::http {

class HttpClient {
 public:
  using HeadCallback = std::function<void(Result<ResponseHead>)>;
  using PieceCallback = std::function<void(Result<BodyPiece>)>;
  // The bytes of the body accepted so far.
  using WriteCallback = std::function<void(Result<std::uint64_t>)>;

  explicit HttpClient(HttpConfig config);
  ~HttpClient();  // cancels what is in flight; pending callbacks receive an error
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Checks the request (URL scope, syntax) and holds it; nothing is sent yet.
  Result<ResourceId> fetch(Request request);
  // Sends the request; `done` receives the final response's head (after redirects).
  void fetch_send(ResourceId rid, HeadCallback done);
  // The next piece of the body: whatever has arrived (up to `max_piece_bytes`), waiting for data
  // when none has; after the last data, one piece with `end` set.
  void fetch_read_body(ResourceId body_rid, PieceCallback done);
  // One piece of a body declared with `body_length`, starting at `offset` (the bytes accepted so
  // far). `done` is answered once the transfer has room for the next piece, so a page that waits
  // for it never makes the shell hold more than a few pieces; a piece that breaks the rules
  // (size, order, declared length) fails the whole request. Pieces may come before or after
  // fetch_send; the transfer waits for them.
  void fetch_write_body(ResourceId rid, std::uint64_t offset, Bytes piece, WriteCallback done);
  // Both are harmless for a handle that has already finished.
  void fetch_cancel(ResourceId rid);
  void fetch_cancel_body(ResourceId body_rid);
  // Everything still open, as when the page that asked for it is gone.
  void fetch_cancel_all();

  // Requests and bodies still held (for leak checks).
  std::size_t open_resources() const;
  // Piece bytes of request bodies held for all requests together.
  std::size_t queued_upload_bytes() const;
  // Received bytes of a body that the page has not read yet.
  std::size_t queued_body_bytes(ResourceId body_rid) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace keph::http
