import i18next from 'i18next';
import { beforeAll, describe, expect, it } from 'vitest';

import enCommon from '../i18n/locales/en-US/common.json';
import { composeHttpErrorToast } from './errorToast';
import { makeHttpError } from './makeHttpError';

const t = i18next.createInstance();
beforeAll(() =>
  t.init({ lng: 'en-US', resources: { 'en-US': { common: enCommon } }, defaultNS: 'common', interpolation: { escapeValue: false } }),
);
const translate = (key: string, options?: Record<string, unknown>) => t.t(key, options ?? {});

const reply = (status: number) => ({ status, statusText: '', headers: new Headers() });

describe('composeHttpErrorToast', () => {
  it('uses the guidance texts for a known code', () => {
    const error = makeHttpError({ message: 'x', translationKey: null, method: 'GET', url: '/', reply: reply(403), body: { errorCode: 'permission_denied', message: 'denied', traceId: 'tr' } });
    expect(composeHttpErrorToast(error, translate)).toEqual({
      title: 'You do not have permission to perform this action',
      description: 'Contact your workspace administrator to review or grant the required permissions',
      details: {
        label: 'Error details',
        closeLabel: 'Close error details',
        content:
          'You do not have permission to perform this action\n\nContact your workspace administrator to review or grant the required permissions\n\npermission_denied · Trace ID tr · denied',
      },
    });
  });

  it.each([
    ['a translated failure', { message: '请求失败: 502', translationKey: 'httpError.requestFailedWithStatus' as const, reply: reply(502) }, 'Request failed: Request failed: 502', undefined],
    ['a backend message', { message: 'x', translationKey: 'httpError.requestFailedWithStatus' as const, reply: reply(500), body: { message: 'db down', traceId: 't' } }, 'Request failed: db down', 'Trace ID t'],
    ['an unknown code', { message: 'x', translationKey: null, reply: reply(400), body: { errorCode: 'odd_thing', message: 'Odd' } }, 'Request failed: Odd', 'odd_thing · Odd'],
    ['a time-out', { message: '请求超时', translationKey: 'httpError.timeout' as const }, 'Request failed: Request timed out', undefined],
  ])('composes %s', (_name, failure, title, description) => {
    const toast = composeHttpErrorToast(makeHttpError({ method: 'GET', url: '/', ...failure }), translate);
    expect(toast.title).toBe(title);
    expect(toast.description).toBe(description);
  });
});
