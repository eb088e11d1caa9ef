/*
 * Holds body pieces in arrival order and copies them out across piece boundaries. Three running
 * totals tie the methods together: the bytes received, less those taken and those dropped, are the
 * bytes still queued.
 */
#include "http/upload_queue.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace keph::http {

UploadQueue::UploadQueue(std::uint64_t declared_length, UploadLimits limits)
    : declared_(declared_length), limits_(limits) {}

Result<void> UploadQueue::push(std::uint64_t offset, Bytes piece) {
  if (piece.empty()) return make_error("an empty body piece");
  if (piece.size() > limits_.max_piece_bytes) {
    return make_error("a body piece of more than " + std::to_string(limits_.max_piece_bytes) + " bytes");
  }
  if (offset != received_) {
    return make_error("a body piece at " + std::to_string(offset) + " where " + std::to_string(received_) +
                      " was expected");
  }
  // received_ never exceeds declared_, so the subtraction cannot wrap, while adding the piece size
  // to received_ could overflow.
  if (piece.size() > declared_ - received_) return make_error("more body than the declared length");
  if (pieces_.size() >= limits_.max_queued_pieces) return make_error("a body piece before the last was acknowledged");
  received_ += piece.size();
  pieces_.push_back(std::move(piece));
  return {};
}

std::size_t UploadQueue::take(std::uint8_t* out, std::size_t capacity) {
  std::size_t copied = 0;
  while (copied < capacity && !pieces_.empty()) {
    const Bytes& front = pieces_.front();
    const std::size_t n = std::min(capacity - copied, front.size() - front_used_);
    std::memcpy(out + copied, front.data() + front_used_, n);
    copied += n;
    front_used_ += n;
    if (front_used_ == front.size()) {
      // A piece leaves only when its last byte is copied, so a half-read one still counts against
      // the limit.
      pieces_.pop_front();
      front_used_ = 0;
    }
  }
  taken_ += copied;
  return copied;
}

void UploadQueue::clear() {
  // Must come before the reset, so that queued_bytes() falls to zero.
  dropped_ += queued_bytes();
  pieces_.clear();
  front_used_ = 0;
}

}  // namespace keph::http
