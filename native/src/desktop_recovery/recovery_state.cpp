/*
 * Holds the two ways out of Waiting. Each does its test and its change in a single with_phase
 * step, so two racing threads cannot both see Waiting.
 */
#include "desktop_recovery/recovery_state.h"

namespace keph::desktop_recovery {

bool mark_frontend_ready(DesktopRecoveryState& state) {
  return state
      .with_phase([](RecoveryPhase& phase) {
        // A repeated call changes nothing and still answers true.
        if (phase == RecoveryPhase::Waiting) phase = RecoveryPhase::FrontendReady;
        return phase == RecoveryPhase::FrontendReady;
      })
      .value_or(false);
}

bool claim_recovery(DesktopRecoveryState& state) {
  return state
      .with_phase([](RecoveryPhase& phase) {
        if (phase != RecoveryPhase::Waiting) return false;
        phase = RecoveryPhase::RecoveryStarted;
        return true;
      })
      .value_or(false);
}

}  // namespace keph::desktop_recovery
