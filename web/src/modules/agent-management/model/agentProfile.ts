import { HttpError } from '../../../http';
import { isRecord, readTrimmed } from '../../../chat';

// The two profile texts ("soul" and "restriction") share one limit, counted in code points
// like the service counts it: an emoji is one character, not two UTF-16 units.

export const AGENT_NAME_MAX_CHARS = 40;
export const AGENT_DESCRIPTION_MAX_CHARS = 1000;
export const AGENT_PROFILE_MAX_CHARS = 10_000;
export const AGENT_PROFILE_TOO_LONG = 'agent_profile_too_long';

export type AgentProfileField = 'soul.content' | 'restriction.content' | 'profile';

export interface AgentProfileViolation {
  field: AgentProfileField;
  actual_chars: number;
  max_chars: number;
}

export interface AgentProfileTexts {
  soul: string;
  restriction: string;
}

export class AgentProfileLengthError extends Error {
  readonly violations: AgentProfileViolation[];

  constructor(violations: AgentProfileViolation[]) {
    super(AGENT_PROFILE_TOO_LONG);
    this.name = 'AgentProfileLengthError';
    this.violations = violations;
  }
}

/** Code points of a text, counted without building an array (profiles may be pasted megabytes). */
export function codePointCount(text: string): number {
  let count = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    // A high surrogate followed by a low one is one code point.
    if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < text.length) {
      const next = text.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) i += 1;
    }
    count += 1;
  }
  return count;
}

export function agentProfileViolations(texts: AgentProfileTexts): AgentProfileViolation[] {
  const violations: AgentProfileViolation[] = [];
  for (const name of ['soul', 'restriction'] as const) {
    const actual = codePointCount(texts[name]);
    if (actual > AGENT_PROFILE_MAX_CHARS) violations.push({ field: `${name}.content`, actual_chars: actual, max_chars: AGENT_PROFILE_MAX_CHARS });
  }
  return violations;
}

export function isAgentProfileWithinLimit(texts: AgentProfileTexts): boolean {
  return agentProfileViolations(texts).length === 0;
}

export function assertAgentProfileLength(texts: AgentProfileTexts): void {
  const violations = agentProfileViolations(texts);
  if (violations.length > 0) throw new AgentProfileLengthError(violations);
}

const PROFILE_FIELDS: readonly string[] = ['soul.content', 'restriction.content', 'profile'];

function validViolation(value: unknown): AgentProfileViolation | undefined {
  if (!isRecord(value)) return undefined;
  const { field, actual_chars: actual, max_chars: max } = value;
  if (typeof field !== 'string' || !PROFILE_FIELDS.includes(field)) return undefined;
  if (typeof actual !== 'number' || !Number.isFinite(actual) || typeof max !== 'number' || !Number.isFinite(max)) return undefined;
  return { field: field as AgentProfileField, actual_chars: actual, max_chars: max };
}

type Translate = (key: string, options?: Record<string, unknown>) => string;

export function violationMessage(violation: AgentProfileViolation, t: Translate): string {
  const counts = { actual: violation.actual_chars, max: violation.max_chars };
  if (violation.field === 'profile') return t('editor.profileLength.totalExceeded', counts);
  const field = t(violation.field === 'soul.content' ? 'editor.behaviorTabs.soul' : 'editor.behaviorTabs.restriction');
  return t('editor.profileLength.fieldExceeded', { ...counts, field });
}

/** `t` translates in the `agents` namespace. */
export function agentProfileErrorMessage(error: unknown, t: Translate): string | null {
  if (error instanceof AgentProfileLengthError) {
    const first = error.violations[0];
    return first ? violationMessage(first, t) : t('editor.profileLength.exceeded');
  }
  if (error instanceof HttpError && readTrimmed(error.errorCode) === AGENT_PROFILE_TOO_LONG) {
    const body = isRecord(error.data) ? error.data : undefined;
    const content = isRecord(body?.content) ? body.content : undefined;
    const list = Array.isArray(content?.violations) ? content.violations : [];
    for (const entry of list) {
      const violation = validViolation(entry);
      if (violation) return violationMessage(violation, t);
    }
    return t('editor.profileLength.exceeded');
  }
  return null;
}
