// A failure of this module whose text is a translation key of the "skill-management"
// namespace, so it reads in the user's language wherever it is shown.
export class SkillTextError extends Error {
  readonly key: string;
  readonly params: Record<string, string | number>;

  constructor(key: string, params: Record<string, string | number> = {}) {
    super(key);
    this.name = 'SkillTextError';
    this.key = key;
    this.params = params;
  }
}

export function isSkillTextError(value: unknown): value is SkillTextError {
  return value instanceof SkillTextError;
}
