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
  // Both are harmless for a handle that has already finished.
  void fetch_cancel(ResourceId rid);
  void fetch_cancel_body(ResourceId body_rid);

  // Requests and bodies still held (for leak checks).
  std::size_t open_resources() const;
  // Received bytes of a body that the page has not read yet.
  std::size_t queued_body_bytes(ResourceId body_rid) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace keph::http
