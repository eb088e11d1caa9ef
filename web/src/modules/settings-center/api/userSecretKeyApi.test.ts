import { beforeEach, describe, expect, it, vi } from 'vitest';

const api = vi.hoisted(() => ({ getUserSksCurrent: vi.fn(), postUserSks: vi.fn() }));
vi.mock('../../../api', () => api);

import { useSessionStore } from '../../../session/sessionStore';
import { EMPTY_REGENERATE_REPLY, ensureUserSecretKey, regenerateUserSecretKey, resetUserSecretKeyCache } from './userSecretKeyApi';

const notFound = Object.assign(new Error('missing'), { code: 404, status: 404, errorCode: null });

beforeEach(() => {
  api.getUserSksCurrent.mockReset();
  api.postUserSks.mockReset();
  resetUserSecretKeyCache();
  useSessionStore.setState({ authToken: 'token-a', currentWorkspaceUuid: 'ws-1' });
});

describe('ensureUserSecretKey', () => {
  it('fetches once and shares the answer with callers that join', async () => {
    api.getUserSksCurrent.mockResolvedValue({ uuid: 'k1', sk: 'sk-one' });
    const [a, b] = await Promise.all([ensureUserSecretKey(), ensureUserSecretKey()]);
    expect(a.sk).toBe('sk-one');
    expect(b).toBe(a);
    expect(await ensureUserSecretKey()).toBe(a);
    expect(api.getUserSksCurrent).toHaveBeenCalledTimes(1);
    expect(api.getUserSksCurrent).toHaveBeenCalledWith(undefined, { showErrorToast: false });
  });

  it.each([
    ['a 404', () => api.getUserSksCurrent.mockRejectedValue(notFound)],
    ['a "not_found" error code', () => api.getUserSksCurrent.mockRejectedValue({ code: 400, errorCode: 'user_sk_not_found' })],
    ['an empty reply', () => api.getUserSksCurrent.mockResolvedValue({})],
  ])('creates the key silently after %s', async (_name, arrange) => {
    arrange();
    api.postUserSks.mockResolvedValue({ uuid: 'k2', sk: 'sk-new' });
    expect((await ensureUserSecretKey()).sk).toBe('sk-new');
    expect(api.postUserSks).toHaveBeenCalledWith({ expires_at: null }, { showErrorToast: false });
  });

  it('lets other failures through and tries again next time', async () => {
    api.getUserSksCurrent.mockRejectedValueOnce(Object.assign(new Error('boom'), { code: 500, status: 500 }));
    await expect(ensureUserSecretKey()).rejects.toThrow('boom');
    expect(api.postUserSks).not.toHaveBeenCalled();
    api.getUserSksCurrent.mockResolvedValue({ uuid: 'k1', sk: 'sk-one' });
    expect((await ensureUserSecretKey()).sk).toBe('sk-one');
  });

  it('drops the cached key when the signed-in identity changes', async () => {
    api.getUserSksCurrent.mockResolvedValueOnce({ sk: 'sk-first' }).mockResolvedValueOnce({ sk: 'sk-second' });
    expect((await ensureUserSecretKey()).sk).toBe('sk-first');
    useSessionStore.setState({ authToken: 'token-b' });
    expect((await ensureUserSecretKey()).sk).toBe('sk-second');
    useSessionStore.setState({ authToken: null, currentUser: null });
    api.getUserSksCurrent.mockResolvedValueOnce({ sk: 'sk-third' });
    expect((await ensureUserSecretKey()).sk).toBe('sk-third');
  });

  it('does not hand a previous identity\'s late answer to the next one', async () => {
    let answer: (value: unknown) => void = () => undefined;
    api.getUserSksCurrent.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const first = ensureUserSecretKey();
    useSessionStore.setState({ authToken: 'token-b' });
    answer({ sk: 'sk-old' });
    await first;
    api.getUserSksCurrent.mockResolvedValueOnce({ sk: 'sk-new' });
    expect((await ensureUserSecretKey()).sk).toBe('sk-new');
  });
});

describe('regenerateUserSecretKey', () => {
  it('replaces the cached key', async () => {
    api.getUserSksCurrent.mockResolvedValue({ sk: 'sk-one' });
    await ensureUserSecretKey();
    api.postUserSks.mockResolvedValue({ uuid: 'k9', sk: 'sk-nine' });
    await regenerateUserSecretKey();
    expect((await ensureUserSecretKey()).sk).toBe('sk-nine');
  });

  it('fails on a reply without a record and keeps the old key', async () => {
    api.getUserSksCurrent.mockResolvedValue({ sk: 'sk-one' });
    await ensureUserSecretKey();
    api.postUserSks.mockResolvedValue(null);
    await expect(regenerateUserSecretKey()).rejects.toThrow(EMPTY_REGENERATE_REPLY);
    expect((await ensureUserSecretKey()).sk).toBe('sk-one');
  });
});
