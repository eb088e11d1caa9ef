// The Agent Identifier: a prefix the owner types, then a suffix the service assigns. Once saved
// it is permanent, so the client refuses anything that does not have the exact form.

export const IDENTIFIER_PREFIX_MIN = 3;
export const IDENTIFIER_PREFIX_MAX = 32;
/** Shown in place of the suffix while the service has not assigned one. */
export const SUFFIX_PLACEHOLDER = '_xxxxxx';

const PREFIX_PATTERN = /^[a-z][a-z0-9]*(?:-[a-z0-9]+)*$/;
const SUFFIX_PATTERN = /^_[a-z0-9]{6}$/;
const SUFFIX_AT_END = /_[a-z0-9]{6}$/;

/** A typed prefix, trimmed: 3 to 32 characters, a lower-case letter first, single inner hyphens. */
export function isValidIdentifierPrefix(value: string): boolean {
  const prefix = value.trim();
  return prefix.length >= IDENTIFIER_PREFIX_MIN && prefix.length <= IDENTIFIER_PREFIX_MAX && PREFIX_PATTERN.test(prefix);
}

export function isValidIdentifierSuffix(value: string): boolean {
  return SUFFIX_PATTERN.test(value);
}

/** A whole identifier: a valid prefix, "_" and six lower-case letters or digits. */
export function isFullIdentifier(value: string): boolean {
  const match = SUFFIX_AT_END.exec(value);
  return match !== null && PREFIX_PATTERN.test(value.slice(0, match.index)) && isValidIdentifierPrefix(value.slice(0, match.index));
}

/** The reply's own suffix when it has the form, else the ending of the full identifier, else none. */
export function identifierSuffixOf(card: { canonicalName: string; canonicalNameSuffix: string }): string | null {
  if (isValidIdentifierSuffix(card.canonicalNameSuffix)) return card.canonicalNameSuffix;
  const match = SUFFIX_AT_END.exec(card.canonicalName);
  return match ? match[0] : null;
}

export type PrefixHintTone = 'neutral' | 'error' | 'success';

export function prefixHintTone(prefix: string): PrefixHintTone {
  if (prefix.trim() === '') return 'neutral';
  return isValidIdentifierPrefix(prefix) ? 'success' : 'error';
}

/** The identifier to save, or null when it cannot be saved as it stands. */
export function identifierToSave(prefix: string, suffix: string | null, current: string): string | null {
  if (!suffix || !isValidIdentifierPrefix(prefix) || !isValidIdentifierSuffix(suffix)) return null;
  const full = prefix.trim() + suffix;
  return isFullIdentifier(full) && full !== current ? full : null;
}

/** A uuid shown in place of a name keeps its first six characters; the rest become "*". */
export function maskedAgentUuid(uuid: string): string {
  return uuid.slice(0, 6) + '*'.repeat(Math.max(0, uuid.length - 6));
}
