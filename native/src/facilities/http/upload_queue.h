#pragma once
// The pieces of a request body that the page sends after starting the request. The page is
// untrusted: every piece is checked against the declared length, its place in the body and the
// piece size, and only a few pieces are held at a time, so an upload of any size costs the shell
// a bounded amount of memory. Not thread-safe: the client guards it with its own lock.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "support/bytes.h"
#include "support/result.h"

namespace keph::http {

struct UploadLimits {
  std::size_t max_piece_bytes = 1024 * 1024;
  // Pieces held for the transfer; the page's next piece is acknowledged only below this.
  std::size_t max_queued_pieces = 3;
};

class UploadQueue {
 public:
  UploadQueue(std::uint64_t declared_length, UploadLimits limits);

  // Queues the piece that starts at `offset` (the bytes accepted so far). An error means the
  // page broke the protocol (empty, oversized, out of order, beyond the declared length); the
  // queue is unchanged then.
  Result<void> push(std::uint64_t offset, Bytes piece);
  // Copies up to `capacity` queued bytes into `out` and answers how many.
  std::size_t take(std::uint8_t* out, std::size_t capacity);
  void clear();

  std::uint64_t declared_length() const { return declared_; }
  std::uint64_t received() const { return received_; }
  std::uint64_t taken() const { return taken_; }
  std::size_t queued_bytes() const { return static_cast<std::size_t>(received_ - taken_ - dropped_); }
  bool has_room() const { return pieces_.size() < limits_.max_queued_pieces; }
  bool empty() const { return pieces_.empty(); }
  // Everything declared has been handed to the transfer.
  bool finished() const { return taken_ == declared_; }

 private:
  std::uint64_t declared_;
  UploadLimits limits_;
  std::deque<Bytes> pieces_;
  std::size_t front_used_ = 0;
  std::uint64_t received_ = 0;
  std::uint64_t taken_ = 0;
  std::uint64_t dropped_ = 0;  // cleared without being taken
};

}  // namespace keph::http
