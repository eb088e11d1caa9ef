export type ShowcasePhase = 'research' | 'finding' | 'draft' | 'send' | 'followup' | 'writing' | 'written' | 'brief';

export const SHOWCASE_PHASES: readonly ShowcasePhase[] = ['research', 'finding', 'draft', 'send', 'followup', 'writing', 'written', 'brief'];

/** How long each phase stays, in milliseconds; the draft adds its typing time. */
export const SHOWCASE_DURATIONS: Readonly<Record<ShowcasePhase, number>> = {
  research: 1_400,
  finding: 2_000,
  draft: 460,
  send: 320,
  followup: 820,
  writing: 1_200,
  written: 1_200,
  brief: 6_200,
};

export const TYPING_INTERVAL_MS = 32;

export function phaseDuration(phase: ShowcasePhase, followupLength: number): number {
  return SHOWCASE_DURATIONS[phase] + (phase === 'draft' ? followupLength * TYPING_INTERVAL_MS : 0);
}

export function nextPhase(phase: ShowcasePhase): ShowcasePhase {
  const index = SHOWCASE_PHASES.indexOf(phase);
  return SHOWCASE_PHASES[(index + 1) % SHOWCASE_PHASES.length] ?? 'research';
}

export function phaseReached(current: ShowcasePhase, phase: ShowcasePhase): boolean {
  return SHOWCASE_PHASES.indexOf(current) >= SHOWCASE_PHASES.indexOf(phase);
}
