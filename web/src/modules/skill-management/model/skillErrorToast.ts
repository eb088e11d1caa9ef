import { isHttpError, messageWithCode } from '../../../http';
import { isSkillTextError } from './skillTextError';

export type SkillTranslate = (key: string, params?: Record<string, string | number>) => string;

export interface SkillErrorToastContent {
  title: string;
  description?: string;
}

/**
 * The toast of a failed skill action. `t` translates keys of the "skill-management" namespace,
 * `tCommon` those of "common" (backend error-code texts).
 */
export function skillErrorToast(error: unknown, fallbackTitle: string, t: SkillTranslate, tCommon: SkillTranslate): SkillErrorToastContent {
  let message = '';
  if (isHttpError(error) && error.errorCode) {
    const key = `httpError.codes.${error.errorCode}`;
    const known = tCommon(key);
    message = known && known !== key ? known : messageWithCode(error, '', { includeCode: false });
  } else if (isSkillTextError(error)) {
    message = t(error.key, error.params);
  } else if (error instanceof Error) {
    message = error.message;
  }
  if (isHttpError(error) && error.errorCode === 'skill_name_already_exists' && message) return { title: message };
  return message ? { title: fallbackTitle, description: message } : { title: fallbackTitle };
}
