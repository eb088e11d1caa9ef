import { describe, expect, it } from 'vitest';

import { nextPhase, phaseDuration, SHOWCASE_PHASES } from './showcasePhases';

describe('showcase phases', () => {
  it('loops through the phases in order with their durations', () => {
    const seen: Array<[string, number]> = [];
    let phase = SHOWCASE_PHASES[0]!;
    for (let i = 0; i < SHOWCASE_PHASES.length + 1; i += 1) {
      seen.push([phase, phaseDuration(phase, 10)]);
      phase = nextPhase(phase);
    }
    expect(seen).toEqual([
      ['research', 1_400],
      ['finding', 2_000],
      ['draft', 460 + 10 * 32],
      ['send', 320],
      ['followup', 820],
      ['writing', 1_200],
      ['written', 1_200],
      ['brief', 6_200],
      ['research', 1_400],
    ]);
  });
});
