/*
 * Drives UploadQueue alone, with limits of a few bytes. A table of push sequences checks that each
 * broken rule gives its own message and changes no count; two further tests follow the bytes out
 * through take() and the room that this frees.
 */
#include "http/upload_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keph::http {
namespace {

Bytes bytes(std::size_t n, std::uint8_t fill = 'x') { return Bytes(n, fill); }

// One push and its expected outcome; refusal is a part of the error message.
struct Push {
  std::uint64_t offset;
  std::size_t size;
  const char* refusal;  // nullptr: accepted
};

struct HostileCase {
  const char* name;
  std::uint64_t declared;
  std::vector<Push> pushes;
};

class UploadQueueHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(UploadQueueHostile, RefusesWhatBreaksTheRulesAndKeepsTheRest) {
  const auto& c = GetParam();
  // At most 8 bytes a piece and 3 pieces held, small enough for each limit to be reached in a few
  // pushes.
  UploadQueue queue(c.declared, UploadLimits{8, 3});
  std::uint64_t accepted = 0;
  for (const auto& push : c.pushes) {
    auto result = queue.push(push.offset, bytes(push.size));
    if (push.refusal == nullptr) {
      EXPECT_TRUE(result) << result.error().message;
      accepted += push.size;
    } else {
      // Stops the case here, since the result holds no error to read if the push was accepted.
      ASSERT_FALSE(result);
      EXPECT_NE(result.error().message.find(push.refusal), std::string::npos) << result.error().message;
    }
    EXPECT_EQ(queue.received(), accepted);  // a refused piece leaves no trace
    EXPECT_EQ(queue.queued_bytes(), accepted);
  }
}

// In "beyond_declared", 4 of 6 bytes are in and the next 4 exceed the 2 left. In "huge_offset",
// the largest 64-bit offset fails the plain comparison with 0, before any arithmetic could wrap.
INSTANTIATE_TEST_SUITE_P(
    Pieces, UploadQueueHostile,
    ::testing::Values(
        HostileCase{"empty", 10, {{0, 0, "empty"}}},
        HostileCase{"oversized", 100, {{0, 9, "more than 8 bytes"}}},
        HostileCase{"gap", 100, {{0, 4, nullptr}, {5, 4, "at 5 where 4 was expected"}}},
        HostileCase{"repeat", 100, {{0, 4, nullptr}, {0, 4, "at 0 where 4 was expected"}}},
        HostileCase{"back", 100, {{0, 4, nullptr}, {4, 4, nullptr}, {2, 4, "at 2 where 8 was expected"}}},
        HostileCase{"beyond_declared", 6, {{0, 4, nullptr}, {4, 4, "declared length"}}},
        HostileCase{"after_the_end", 4, {{0, 4, nullptr}, {4, 1, "declared length"}}},
        HostileCase{"huge_offset", 100, {{~std::uint64_t{0}, 4, "where 0 was expected"}}},
        HostileCase{"declared_nothing", 0, {{0, 1, "declared length"}}},
        HostileCase{"too_many_waiting", 100,
                    {{0, 8, nullptr}, {8, 8, nullptr}, {16, 8, nullptr}, {24, 8, "before the last was acknowledged"}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(UploadQueue, HandsOverTheBytesInOrderAcrossPieces) {
  UploadQueue queue(10, UploadLimits{4, 3});
  ASSERT_TRUE(queue.push(0, Bytes{'a', 'b', 'c', 'd'}));
  ASSERT_TRUE(queue.push(4, Bytes{'e', 'f', 'g'}));
  std::uint8_t out[16] = {};
  EXPECT_EQ(queue.take(out, 3), 3u);
  EXPECT_EQ(std::string(out, out + 3), "abc");
  // One byte is left of the first piece and three of the second, so a capacity of 16 yields 4.
  EXPECT_EQ(queue.take(out, 16), 4u);  // the rest of the first piece and the whole second
  EXPECT_EQ(std::string(out, out + 4), "defg");
  EXPECT_TRUE(queue.empty());
  // Empty means only that nothing is waiting: 7 of the 10 declared bytes have been taken.
  EXPECT_FALSE(queue.finished());
  // The offset goes on from the 7 bytes received, though the queue itself is empty.
  ASSERT_TRUE(queue.push(7, Bytes{'h', 'i', 'j'}));
  EXPECT_EQ(queue.take(out, 16), 3u);
  EXPECT_TRUE(queue.finished());
  EXPECT_EQ(queue.taken(), 10u);
}

TEST(UploadQueue, RoomReturnsAsPiecesAreTaken) {
  UploadQueue queue(100, UploadLimits{4, 2});
  ASSERT_TRUE(queue.push(0, bytes(4)));
  EXPECT_TRUE(queue.has_room());
  ASSERT_TRUE(queue.push(4, bytes(4)));
  EXPECT_FALSE(queue.has_room());
  std::uint8_t out[4];
  EXPECT_EQ(queue.take(out, 2), 2u);
  // Room is counted in pieces and not in bytes.
  EXPECT_FALSE(queue.has_room());  // half a piece taken is still a piece held
  EXPECT_EQ(queue.take(out, 2), 2u);
  EXPECT_TRUE(queue.has_room());
  // The second piece is still queued here. Clearing counts its 4 bytes as dropped, so 8 received
  // less 4 taken and 4 dropped gives 0.
  queue.clear();
  EXPECT_EQ(queue.queued_bytes(), 0u);
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace keph::http
