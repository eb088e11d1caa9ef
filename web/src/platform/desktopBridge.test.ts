import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setDesktopShellResolver } from './appShell';
import { AuthCallbackInbox, isAuthCallbackUrl } from './authCallback';
import { getAppVersion, listenDeepLinks, openExternal } from './desktopBridge';

beforeEach(() => setDesktopShellResolver(() => false));
afterEach(() => vi.unstubAllGlobals());

function desktop(answers: Record<string, unknown>) {
  const handlers = new Map<string, (payload: unknown) => void>();
  const unlisten = vi.fn(async () => undefined);
  const ipc = {
    invoke: vi.fn(async (name: string) => {
      const answer = answers[name];
      if (answer instanceof Error) throw answer;
      return answer;
    }),
    listen: vi.fn(async (event: string, handler: (payload: unknown) => void) => {
      handlers.set(event, handler);
      return unlisten;
    }),
    emit: vi.fn(),
  };
  vi.stubGlobal('window', { __KEPH_IPC__: ipc });
  setDesktopShellResolver(() => true);
  return { ipc, handlers, unlisten };
}

describe('isAuthCallbackUrl', () => {
  it.each([
    ['vorn://auth/callback', true],
    ['vorn://auth/callback?code=1&site=x#frag', true],
    ['VORN://auth/callback', true],
    ['vorn://auth/callback/', false],
    ['vorn://other/callback', false],
    ['https://auth/callback', false],
    ['http://auth/callback', false],
    ['not a url', false],
  ])('%s → %s', (url, expected) => {
    expect(isAuthCallbackUrl(url)).toBe(expected);
  });
});

describe('AuthCallbackInbox', () => {
  it('keeps the newest callback, refuses other links and gives it out once', () => {
    const inbox = new AuthCallbackInbox();
    expect(inbox.offer('vorn://auth/callback?a=1')).toBe(true);
    expect(inbox.offer('vorn://auth/callback?a=2')).toBe(true);
    expect(inbox.offer('vorn://settings')).toBe(false);
    expect(inbox.take()).toBe('vorn://auth/callback?a=2');
    expect(inbox.take()).toBeNull();
  });
});

describe('in a browser', () => {
  it('answers harmlessly', async () => {
    const inbox = new AuthCallbackInbox();
    const unsubscribe = await listenDeepLinks(() => undefined, inbox);
    expect(unsubscribe()).toBeUndefined();
    expect(await openExternal('https://example.com')).toBe(false);
    expect(await getAppVersion()).toBeNull();
  });
});

describe('in the desktop shell', () => {
  it('offers the start links without reporting them, then reports each new callback', async () => {
    const { handlers, unlisten } = desktop({ 'deep_link.get_current': ['vorn://auth/callback?a=1', 'vorn://x', 'vorn://auth/callback?a=2'] });
    const inbox = new AuthCallbackInbox();
    const reported: string[] = [];
    const unsubscribe = await listenDeepLinks((url) => reported.push(url), inbox);
    expect(reported).toEqual([]);
    expect(inbox.take()).toBe('vorn://auth/callback?a=2');
    handlers.get('deep-link://new-url')?.(['vorn://auth/callback?b=1', 'vorn://nope', 'vorn://auth/callback?b=2']);
    expect(reported).toEqual(['vorn://auth/callback?b=1', 'vorn://auth/callback?b=2']);
    expect(inbox.take()).toBe('vorn://auth/callback?b=2');
    unsubscribe();
    expect(unlisten).toHaveBeenCalled();
  });

  it('counts a failed start-link query as none', async () => {
    desktop({ 'deep_link.get_current': new Error('refused') });
    const inbox = new AuthCallbackInbox();
    await listenDeepLinks(() => undefined, inbox);
    expect(inbox.take()).toBeNull();
  });

  it.each([
    [{ 'opener.open_url': null }, true],
    [{ 'opener.open_url': new Error('scope') }, false],
  ])('openExternal with %j answers %s', async (answers, expected) => {
    const { ipc } = desktop(answers);
    expect(await openExternal('mailto:a@b.c')).toBe(expected);
    expect(ipc.invoke).toHaveBeenCalledWith('opener.open_url', { url: 'mailto:a@b.c' });
  });

  it.each([
    [' 0.1.84 ', '0.1.84'],
    ['  ', null],
    [new Error('x'), null],
    [3, null],
  ])('getAppVersion of %j is %j', async (answer, expected) => {
    desktop({ 'app.version': answer });
    expect(await getAppVersion()).toBe(expected);
  });
});
