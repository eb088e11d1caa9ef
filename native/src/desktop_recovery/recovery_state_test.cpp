/*
 * Checks the phase rules of DesktopRecoveryState through the two functions that move it. A table
 * runs each trigger from each phase and compares both the answer and the phase left behind.
 * Separate tests cover the starting phase, a step that throws, and threads racing for one claim.
 */
#include "desktop_recovery/recovery_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace keph::desktop_recovery {
namespace {

enum class Trigger { Ready, Recovery };

struct PhaseCase {
  RecoveryPhase from;
  Trigger trigger;
  RecoveryPhase to;
  bool answer;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case
// instead of dumping its bytes.
void PrintTo(const PhaseCase& c, std::ostream* out) {
  *out << "from " << int(c.from) << (c.trigger == Trigger::Ready ? " ready" : " recovery");
}

class PhaseTable : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseTable, MovesOnceAndAnswers) {
  DesktopRecoveryState state(GetParam().from);
  const bool answer =
      GetParam().trigger == Trigger::Ready ? mark_frontend_ready(state) : claim_recovery(state);
  EXPECT_EQ(answer, GetParam().answer);
  EXPECT_EQ(state.phase(), GetParam().to);
}

// Three phases times two triggers give these six rows; a new phase needs a row for each trigger.
// Only the two rows from Waiting change the phase.
INSTANTIATE_TEST_SUITE_P(
    Table, PhaseTable,
    ::testing::Values(
        PhaseCase{RecoveryPhase::Waiting, Trigger::Ready, RecoveryPhase::FrontendReady, true},
        PhaseCase{RecoveryPhase::Waiting, Trigger::Recovery, RecoveryPhase::RecoveryStarted, true},
        PhaseCase{RecoveryPhase::FrontendReady, Trigger::Ready, RecoveryPhase::FrontendReady, true},
        PhaseCase{RecoveryPhase::FrontendReady, Trigger::Recovery, RecoveryPhase::FrontendReady,
                  false},
        PhaseCase{RecoveryPhase::RecoveryStarted, Trigger::Ready, RecoveryPhase::RecoveryStarted,
                  false},
        PhaseCase{RecoveryPhase::RecoveryStarted, Trigger::Recovery, RecoveryPhase::RecoveryStarted,
                  false}));

TEST(RecoveryState, StartsWaitingAndIsOneByte) {
  DesktopRecoveryState state;
  EXPECT_EQ(state.phase(), RecoveryPhase::Waiting);
  static_assert(sizeof(RecoveryPhase) == 1);
}

TEST(RecoveryState, PoisonedLockAnswersFalseToEverything) {
  DesktopRecoveryState state;
  // The exception does not escape: with_phase catches it, marks the state as poisoned and returns
  // an empty optional.
  const auto result =
      state.with_phase([](RecoveryPhase&) -> int { throw std::runtime_error("holder died"); });
  EXPECT_FALSE(result);
  EXPECT_FALSE(mark_frontend_ready(state));
  EXPECT_FALSE(claim_recovery(state));
  // Even reading the phase gives nothing now, because phase() goes through with_phase as well.
  EXPECT_FALSE(state.phase());
}

TEST(RecoveryState, OfManySimultaneousTriggersExactlyOneWins) {
  // A race may not show in a single attempt, so it is repeated 50 times, each with a fresh state
  // since a claim cannot be undone.
  for (int round = 0; round < 50; ++round) {
    DesktopRecoveryState state;
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
      threads.emplace_back([&] {
        if (claim_recovery(state)) ++winners;
      });
    }
    // All threads must be joined before winners is read and before the state they refer to goes
    // out of scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(winners.load(), 1);
  }
}

}  // namespace
}  // namespace keph::desktop_recovery
