import { describe, expect, it } from 'vitest';

import enUS from '../../../i18n/locales/en-US/native-auth.json';
import zhCN from '../../../i18n/locales/zh-CN/native-auth.json';
import { authErrorMessageKey, authErrorMessageKeys, smsDeliveryMessageKeys, smsDeliveryResultOf, workspaceReasonMessageKey, workspaceReasonMessageKeys } from './authMessages';

describe('authErrorMessageKey', () => {
  it.each([
    ['invalid_credentials', true, 'anonymous', 'incorrectCredentials'],
    ['login_session_expired', true, 'workspace_required', 'sessionExpired'],
    ['invalid_login_csrf', false, 'anonymous', 'sessionExpired'],
    ['workspace_initialization_pending', true, 'anonymous', 'workspaceNotReady'],
    ['boom', false, 'anonymous', 'noSites'],
    ['boom', true, 'workspace_required', 'workspaceEntryFailed'],
    ['unavailable', true, 'anonymous', 'requestFailed'],
    ['toString', true, 'anonymous', 'requestFailed'],
    ['__proto__', true, 'mfa_verify_required', 'requestFailed'],
  ])('%s (site %s, %s) → %s', (code, hasSite, state, key) => {
    expect(authErrorMessageKey(code, { hasSite, state })).toBe(key);
  });

  it.each([
    ['workspace_locked', 'workspaceLocked'],
    ['owner_limit_reached', 'workspaceOwnerLimit'],
    ['something_else', 'workspaceUnavailable'],
    [null, 'workspaceUnavailable'],
  ])('workspace reason %s → %s', (reason, key) => {
    expect(workspaceReasonMessageKey(reason)).toBe(key);
  });

  it.each([
    ['sms_rate_limited', 'limited'],
    ['sms_not_configured', 'unavailable'],
    ['sms_delivery_unconfirmed', 'unknown'],
    ['captcha_invalid', null],
    [null, null],
  ])('SMS failure %s → %s', (code, result) => {
    expect(smsDeliveryResultOf(code)).toBe(result);
  });

  it('has every named text in both languages', () => {
    const keys = [
      ...Object.values(authErrorMessageKeys),
      ...Object.values(workspaceReasonMessageKeys),
      ...Object.values(smsDeliveryMessageKeys).map((entry) => entry.key),
      'noSites',
      'workspaceEntryFailed',
      'requestFailed',
      'workspaceUnavailable',
    ];
    for (const key of keys) {
      expect(enUS).toHaveProperty([key]);
      expect(zhCN).toHaveProperty([key]);
    }
    expect(Object.keys(zhCN).sort()).toEqual(Object.keys(enUS).sort());
  });
});
