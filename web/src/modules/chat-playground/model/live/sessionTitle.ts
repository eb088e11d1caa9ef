/** A title with the time it was given, when known. */
export interface TitleCandidate {
  title: string;
  updatedAt?: string | null | undefined;
}

/**
 * Whether an incoming title replaces the known one: a blank one never does; one without a time
 * only replaces a title without a time; otherwise the later (or equal) time wins, and times that
 * do not read as times count only when they are the same text.
 */
export function replacesTitle(known: TitleCandidate | undefined, incoming: TitleCandidate | undefined): boolean {
  if (!incoming || !incoming.title.trim()) return false;
  if (!known || !known.updatedAt) return true;
  if (!incoming.updatedAt) return false;
  const before = Date.parse(known.updatedAt);
  const after = Date.parse(incoming.updatedAt);
  if (Number.isFinite(before) && Number.isFinite(after)) return after >= before;
  return known.updatedAt === incoming.updatedAt;
}

/** The newest of the titles, in order of precedence for equal times (later candidates win ties). */
export function newestTitle(candidates: readonly (TitleCandidate | undefined)[]): TitleCandidate | undefined {
  let shown: TitleCandidate | undefined;
  for (const candidate of candidates) if (replacesTitle(shown, candidate)) shown = candidate;
  return shown;
}
