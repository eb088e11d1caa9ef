// The texts of the error toast for an HttpError: guidance when the error code has some, else
// texts composed from the error itself.
import { errorGuidanceFor } from './errorGuidance';
import { errorMetaLine, messageWithCode } from './errorText';
import type { HttpError } from './HttpError';

export type Translate = (key: string, options?: Record<string, unknown>) => string;

export interface HttpErrorToastContent {
  title: string;
  description?: string;
  details: { label: string; closeLabel: string; content: string };
}

function messageOf(error: HttpError, t: Translate): string {
  if (error.errorCode) {
    const text = t(`httpError.codes.${error.errorCode}`, { defaultValue: '' });
    if (text !== '') return text;
  }
  if (error.translationKey) return t(error.translationKey, { defaultValue: error.message, status: error.status });
  return messageWithCode(error, '', { includeCode: false });
}

export function composeHttpErrorToast(error: HttpError, t: Translate): HttpErrorToastContent {
  const guidance = errorGuidanceFor(error);
  const message = guidance ? t(guidance.titleKey) : messageOf(error, t);
  let title = message;
  if (!guidance) {
    title = message !== '' ? t('httpError.toastTitleWithMessage', { message }) : t('httpError.toastTitle');
  }
  const meta =
    [errorMetaLine(error, t('httpError.traceIdLabel')), error.errorCode ? error.backendMessage : null]
      .filter((part): part is string => !!part)
      .join(' · ') || null;
  const description = guidance ? t(guidance.descriptionKey) : (meta ?? undefined);
  const content = [...new Set([message || title, description, meta].filter((part): part is string => !!part))];
  return {
    title,
    ...(description ? { description } : {}),
    details: { label: t('httpError.detailsTitle'), closeLabel: t('httpError.detailsClose'), content: content.join('\n\n') },
  };
}
