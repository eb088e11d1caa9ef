#pragma once
// Whether the web UI has started, and whether desktop recovery may still begin. The phase
// leaves Waiting once and never returns.
#include <cstdint>
#include <mutex>
#include <optional>
#include <type_traits>

namespace keph::desktop_recovery {

enum class RecoveryPhase : std::uint8_t { Waiting = 0, FrontendReady = 1, RecoveryStarted = 2 };

class DesktopRecoveryState {
 public:
  DesktopRecoveryState() = default;
  explicit DesktopRecoveryState(RecoveryPhase phase) : phase_(phase) {}

  // Runs the step on the phase under the lock. When the step throws, the lock counts as
  // poisoned from then on, and this and every later call gives nothing.
  template <typename Step>
  auto with_phase(Step&& step) -> std::optional<std::invoke_result_t<Step, RecoveryPhase&>> {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::nullopt;
    try {
      return step(phase_);
    } catch (...) {
      poisoned_ = true;
      return std::nullopt;
    }
  }

  std::optional<RecoveryPhase> phase() {
    return with_phase([](RecoveryPhase& phase) { return phase; });
  }

 private:
  std::mutex mutex_;
  RecoveryPhase phase_ = RecoveryPhase::Waiting;
  bool poisoned_ = false;
};

// Waiting → FrontendReady. True while the page counts as started; false once recovery began
// or when the lock is poisoned.
bool mark_frontend_ready(DesktopRecoveryState& state);

// The test-and-set behind begin_desktop_recovery: Waiting → RecoveryStarted answers true,
// anything else (or a poisoned lock) false.
bool claim_recovery(DesktopRecoveryState& state);

}  // namespace keph::desktop_recovery
