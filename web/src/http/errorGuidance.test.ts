import { describe, expect, it } from 'vitest';

import enCommon from '../i18n/locales/en-US/common.json';
import zhCommon from '../i18n/locales/zh-CN/common.json';
import { ERROR_GUIDANCE, errorGuidanceFor } from './errorGuidance';
import { makeHttpError } from './makeHttpError';

const error = (body: object) =>
  makeHttpError({ message: '请求失败: 400', translationKey: 'httpError.requestFailedWithStatus', method: 'GET', url: '/x', body });

describe('errorGuidanceFor', () => {
  it.each([
    [{ errorCode: 'permission_denied' }, 'permission_denied', 'requestPermission'],
    [{ errorCode: 'pn.NotEnabledAiRobotServer' }, 'ai_service_not_enabled', 'enableAiService'],
    [{ errorCode: 'pellan_connector_failed', message: 'upstream failed: pn.NotEnabledAiRobotServer' }, 'ai_service_not_enabled', 'enableAiService'],
    [{ errorCode: 'pellan_connector_failed', message: 'pn.NotEnabledAiRobotServer：x' }, 'ai_service_not_enabled', 'enableAiService'],
    [{ errorCode: 'pellan_connector_failed', message: 'x: pn.NotEnabledAiRobotServerExtra' }, 'pellan_connector_failed', 'retryLater'],
    [{ errorCode: 'pellan_connector_failed', message: 'xpn.NotEnabledAiRobotServer' }, 'pellan_connector_failed', 'retryLater'],
  ])('%j', (body, code, guidance) => {
    expect(errorGuidanceFor(error(body))).toEqual({ titleKey: `httpError.codes.${code}`, descriptionKey: `httpError.guidance.${guidance}` });
  });

  it.each([
    ['an unknown code', error({ errorCode: 'something_else' })],
    ['no code', error({})],
    ['a time-out', makeHttpError({ message: '请求超时', translationKey: 'httpError.timeout', method: 'GET', url: '/x' })],
    ['a plain error', new Error('x')],
    ['an inherited name', error({ errorCode: 'toString' })],
  ])('gives null for %s', (_name, value) => {
    expect(errorGuidanceFor(value)).toBeNull();
  });

  it.each([
    ['en-US', enCommon],
    ['zh-CN', zhCommon],
  ])('has every statement and advice text in %s', (_locale, common) => {
    const texts = (common as { httpError: { codes: Record<string, string>; guidance: Record<string, string> } }).httpError;
    for (const [code, guidance] of Object.entries(ERROR_GUIDANCE)) {
      expect(texts.codes[code], code).toBeTruthy();
      expect(texts.guidance[guidance], guidance).toBeTruthy();
    }
  });
});
