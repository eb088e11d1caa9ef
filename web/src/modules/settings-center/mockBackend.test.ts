// The settings pages' readers over the in-page backend.
import { afterEach, describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { ensureUserSecretKey, regenerateUserSecretKey, resetUserSecretKeyCache } from './api/userSecretKeyApi';

setUpMockBackend();
afterEach(() => resetUserSecretKeyCache());

describe('settings with the switch on', () => {
  it('shows the personal key and makes a new one', async () => {
    expect(await ensureUserSecretKey()).toMatchObject({ uuid: 'sk_mock_001', skPrefix: 'sk-mock', createdAt: expect.any(Number) });
    expect(await regenerateUserSecretKey()).toMatchObject({ uuid: 'sk_mock_2', sk: expect.stringMatching(/^sk-mock/) });
  });
});
