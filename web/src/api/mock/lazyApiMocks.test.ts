import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureHttpClient, isHttpError, setErrorNotifier } from '../../http';
import { resetHttpClientSettings } from '../../http/settings';
import { jsonReply, stubFetch } from '../../http/testSupport';
import {
  ApiMockFailure,
  configureApiMockSwitch,
  preloadApiMocks,
  registerApiMocks,
  registerLazyApiMocks,
  resetApiDispatcherForTests,
  setApiMockInstaller,
  setApiOperationMode,
} from '../dispatcher';
import { fetchAgentDetail, fetchSessionDetail, postMeStream } from '../operations';

const ok = (content: unknown) => ({ success: true, code: 0, message: '', content, errorCode: '', traceId: '' });

beforeEach(() => configureHttpClient({ getApiBaseUrl: () => '', isDesktopShell: () => false }));
afterEach(() => {
  vi.unstubAllGlobals();
  setErrorNotifier(null);
  resetHttpClientSettings();
  resetApiDispatcherForTests();
});

describe('handlers that load on first use', () => {
  it.each([
    ['switch on, inherit', true, 'inherit', 'mock'],
    ['switch on, mode mock', true, 'mock', 'mock'],
    ['switch on, mode real', true, 'real', 'real'],
    ['switch off, mode mock', false, 'mock', 'mock'],
    ['switch off, inherit', false, 'inherit', 'real'],
  ] as const)('%s → %s', async (_name, switchOn, mode, expected) => {
    const calls = stubFetch(() => jsonReply(200, ok({ from: 'real' })));
    const load = vi.fn(async () => ({ fetchSessionDetail: () => ({ from: 'mock' }) }));
    registerLazyApiMocks(['fetchSessionDetail'], load);
    configureApiMockSwitch(() => switchOn);
    setApiOperationMode('fetchSessionDetail', mode);
    await expect(fetchSessionDetail({ session_uuid: 's' })).resolves.toEqual({ from: expected });
    expect(calls).toHaveLength(expected === 'real' ? 1 : 0);
    // Nothing is fetched for a call the real backend answers.
    expect(load).toHaveBeenCalledTimes(expected === 'real' ? 0 : 1);
  });

  it('loads once for many calls, also when they arrive before the handlers', async () => {
    stubFetch(() => jsonReply(500, {}));
    configureApiMockSwitch(() => true);
    let release: () => void = () => undefined;
    const arrived = new Promise<void>((resolve) => (release = resolve));
    const load = vi.fn(async () => {
      await arrived;
      return { fetchSessionDetail: () => ({ from: 'session' }), fetchAgentDetail: () => 'agent' };
    });
    registerLazyApiMocks(['fetchSessionDetail', 'fetchAgentDetail'], load);
    const replies = Promise.all([fetchSessionDetail({ session_uuid: 's' }), fetchAgentDetail({ agent_uuid: 'a' })]);
    release();
    await expect(replies).resolves.toEqual([{ from: 'session' }, 'agent']);
    await preloadApiMocks();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('keeps a handler registered directly, before or after the load', async () => {
    configureApiMockSwitch(() => true);
    registerApiMocks({ fetchSessionDetail: () => ({ from: 'module' }) });
    registerLazyApiMocks(['fetchSessionDetail', 'fetchAgentDetail'], async () => ({ fetchSessionDetail: () => ({ from: 'core' }), fetchAgentDetail: () => 'core' }));
    await preloadApiMocks();
    registerApiMocks({ fetchAgentDetail: () => 'module' });
    await expect(Promise.all([fetchSessionDetail({ session_uuid: 's' }), fetchAgentDetail({ agent_uuid: 'a' })])).resolves.toEqual([{ from: 'module' }, 'module']);
  });

  it('tries again after a failed load, failing the call meanwhile like a backend error', async () => {
    configureApiMockSwitch(() => true);
    const load = vi.fn().mockRejectedValueOnce(new Error('chunk missing')).mockResolvedValue({ fetchSessionDetail: () => ({ from: 'later' }) });
    registerLazyApiMocks(['fetchSessionDetail'], load);
    const error = await fetchSessionDetail({ session_uuid: 's' }).catch((caught: unknown) => caught);
    expect(isHttpError(error) && error.message).toBe('chunk missing');
    await expect(fetchSessionDetail({ session_uuid: 's' })).resolves.toEqual({ from: 'later' });
  });

  it('streams from handlers that load on first use', async () => {
    configureApiMockSwitch(() => true);
    registerLazyApiMocks(['postMeStream'], async () => ({ postMeStream: () => [{ type: 'a' }] }));
    const seen: unknown[] = [];
    for await (const event of postMeStream({ skip_history: true })) seen.push(event);
    expect(seen).toEqual([{ type: 'a' }]);
  });
});

describe('the built-in handlers, fetched when a call first wants them', () => {
  const installer = (handlers: Record<string, () => unknown>) =>
    vi.fn(async () => registerLazyApiMocks(Object.keys(handlers), async () => handlers));

  it('are not fetched while the switch is off and no operation is set to mode "mock"', async () => {
    const calls = stubFetch(() => jsonReply(200, ok({ from: 'real' })));
    const install = installer({ fetchSessionDetail: () => ({ from: 'mock' }) });
    setApiMockInstaller(install);
    configureApiMockSwitch(() => false);
    await expect(fetchSessionDetail({ session_uuid: 's' })).resolves.toEqual({ from: 'real' });
    expect(install).not.toHaveBeenCalled();
    expect(calls).toHaveLength(1);
  });

  it.each([
    ['the switch on', true, 'inherit'],
    ['mode "mock" with the switch off', false, 'mock'],
  ] as const)('answer the first call with %s, which waits for them', async (_name, switchOn, mode) => {
    const calls = stubFetch(() => jsonReply(200, ok({ from: 'real' })));
    const install = installer({ fetchSessionDetail: () => ({ from: 'mock' }), postMeStream: () => [{ type: 'a' }] });
    setApiMockInstaller(install);
    configureApiMockSwitch(() => switchOn);
    setApiOperationMode('fetchSessionDetail', mode);
    setApiOperationMode('postMeStream', mode);
    await expect(fetchSessionDetail({ session_uuid: 's' })).resolves.toEqual({ from: 'mock' });
    const seen: unknown[] = [];
    for await (const event of postMeStream({})) seen.push(event);
    expect(seen).toEqual([{ type: 'a' }]);
    expect(install).toHaveBeenCalledTimes(1);
    expect(calls).toEqual([]);
  });

  it('fail the call, not reach the network, when they cannot be fetched; the next call tries again', async () => {
    const calls = stubFetch(() => jsonReply(200, ok({ from: 'real' })));
    const install = vi
      .fn<() => Promise<void>>()
      .mockRejectedValueOnce(new Error('chunk missing'))
      .mockImplementation(async () => registerLazyApiMocks(['fetchSessionDetail'], async () => ({ fetchSessionDetail: () => ({ from: 'mock' }) })));
    setApiMockInstaller(install);
    configureApiMockSwitch(() => true);
    const error = await fetchSessionDetail({ session_uuid: 's' }).catch((caught: unknown) => caught);
    expect(isHttpError(error) && error.message).toBe('chunk missing');
    await expect(fetchSessionDetail({ session_uuid: 's' })).resolves.toEqual({ from: 'mock' });
    expect(calls).toEqual([]);
  });
});

describe('a failing handler', () => {
  it.each([
    ['a thrown error', () => { throw new Error('boom'); }, { message: 'boom', code: 500, errorCode: null, kind: 'unknown' }],
    ['a mock failure', () => { throw new ApiMockFailure(404, 'agent_not_found', 'agent not found'); }, { message: 'agent not found', code: 404, errorCode: 'agent_not_found', kind: 'notFound' }],
  ])('fails the call with %s as an HttpError and reports it', async (_name, handler, expected) => {
    const notified = vi.fn();
    setErrorNotifier(notified);
    configureApiMockSwitch(() => true);
    registerApiMocks({ fetchAgentDetail: handler });
    const error = await fetchAgentDetail({ agent_uuid: 'a' }).catch((caught: unknown) => caught);
    expect(isHttpError(error)).toBe(true);
    expect(error).toMatchObject(expected);
    expect(notified).toHaveBeenCalledTimes(1);
  });

  it('keeps the error toast off when the call asks so', async () => {
    configureApiMockSwitch(() => true);
    registerApiMocks({ fetchAgentDetail: () => Promise.reject(new Error('boom')) });
    const error = await fetchAgentDetail({ agent_uuid: 'a' }, undefined, { showErrorToast: false }).catch((caught: unknown) => caught);
    expect(error).toMatchObject({ message: 'boom', notify: false });
  });
});
