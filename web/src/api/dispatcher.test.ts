import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureHttpClient } from '../http';
import { resetHttpClientSettings } from '../http/settings';
import { jsonReply, stubFetch } from '../http/testSupport';
import {
  configureApiMockSwitch,
  getApiOperationMode,
  registerApiMocks,
  resetApiDispatcherForTests,
  setApiOperationMode,
  withApiOperationMode,
  withRealOperations,
} from './dispatcher';
import { fetchSessionDetail, getAuthSites, postMeStream, putAgentAutoUpdate } from './operations';

const ok = (content: unknown) => ({ success: true, code: 0, message: '', content, errorCode: '', traceId: '' });

beforeEach(() => configureHttpClient({ getApiBaseUrl: () => '', isDesktopShell: () => false }));
afterEach(() => {
  vi.unstubAllGlobals();
  resetHttpClientSettings();
  resetApiDispatcherForTests();
});

describe('operation dispatch', () => {
  it.each([
    ['no handler, switch on, mode mock', false, true, 'mock', 'real'],
    ['handler, mode mock', true, false, 'mock', 'mock'],
    ['handler, mode real, switch on', true, true, 'real', 'real'],
    ['handler, inherit, switch on', true, true, 'inherit', 'mock'],
    ['handler, inherit, switch off', true, false, 'inherit', 'real'],
  ] as const)('%s → %s', async (_name, handler, switchOn, mode, expected) => {
    stubFetch(() => jsonReply(200, ok({ from: 'real' })));
    if (handler) registerApiMocks({ fetchSessionDetail: () => ({ from: 'mock' }) });
    configureApiMockSwitch(() => switchOn);
    setApiOperationMode('fetchSessionDetail', mode);
    await expect(fetchSessionDetail({ session_uuid: 's1' })).resolves.toEqual({ from: expected });
  });

  it('hands the mock handler the call', async () => {
    const handler = vi.fn(() => 'mocked');
    registerApiMocks({ agentAutoUpdate: handler });
    setApiOperationMode('agentAutoUpdate', 'mock');
    await putAgentAutoUpdate({ agent_uuid: 'a 1' }, { enabled: true }, { workspaceUuid: 'w' });
    expect(handler).toHaveBeenCalledWith({ pathParams: { agent_uuid: 'a 1' }, body: { enabled: true }, envelopeOptions: { workspaceUuid: 'w' } });
  });

  it('never mocks an operation without an id', async () => {
    const calls = stubFetch(() => jsonReply(200, ok(['site'])));
    configureApiMockSwitch(() => true);
    await expect(getAuthSites()).resolves.toEqual(['site']);
    expect(calls).toHaveLength(1);
  });

  it('streams mock events without a request', async () => {
    const calls = stubFetch(() => jsonReply(500, {}));
    registerApiMocks({ postMeStream: () => [{ type: 'a' }, { type: 'b' }] });
    configureApiMockSwitch(() => true);
    const seen: unknown[] = [];
    for await (const event of postMeStream({ skip_history: true })) seen.push(event);
    expect(seen).toEqual([{ type: 'a' }, { type: 'b' }]);
    expect(calls).toEqual([]);
  });

  it('builds the request from path parameters, query and options', async () => {
    const calls = stubFetch(() => jsonReply(200, ok(1)));
    await fetchSessionDetail({ session_uuid: 'a/b' }, { include: ['x', 'y'] });
    expect(calls[0]?.url).toBe('/api/v1/sessions/a%2Fb?include=x&include=y');
    expect(calls[0]?.init.method).toBe('GET');
  });

  it('fails before any request when a path parameter is missing', async () => {
    const calls = stubFetch(() => jsonReply(200, ok(1)));
    await expect(fetchSessionDetail({ session_uuid: '' })).rejects.toThrow('缺少路径参数: session_uuid');
    expect(calls).toEqual([]);
  });
});

describe('mode overrides', () => {
  it('restores the previous mode after the call, also when it fails', async () => {
    setApiOperationMode('a', 'mock');
    await expect(withApiOperationMode(['a', 'b'], 'real', () => {
      expect([getApiOperationMode('a'), getApiOperationMode('b')]).toEqual(['real', 'real']);
      throw new Error('boom');
    })).rejects.toThrow('boom');
    expect([getApiOperationMode('a'), getApiOperationMode('b')]).toEqual(['mock', 'inherit']);
  });

  it('overlapping calls each hold their setting for their own duration, in any order of completion', async () => {
    configureApiMockSwitch(() => false);
    setApiOperationMode('a', 'mock');
    const gates = [0, 1].map(() => {
      let open: () => void = () => undefined;
      const gate = new Promise<void>((resolve) => (open = resolve));
      return { gate, open };
    });
    const first = withRealOperations(['a'], () => gates[0]?.gate);
    const second = withRealOperations(['a'], () => gates[1]?.gate);
    gates[0]?.open();
    await first;
    // The first call has ended while the second is still running: the second still sees "real".
    expect(getApiOperationMode('a')).toBe('real');
    gates[1]?.open();
    await second;
    expect(getApiOperationMode('a')).toBe('mock');
  });

  it('a mode set while a call runs is the mode afterwards', async () => {
    await withApiOperationMode(['a'], 'real', () => setApiOperationMode('a', 'mock'));
    expect(getApiOperationMode('a')).toBe('mock');
  });

  it.each([
    [false, 'real'],
    [true, 'mock'],
  ])('withRealOperations with the switch %s sees %s', async (switchOn, seen) => {
    configureApiMockSwitch(() => switchOn);
    setApiOperationMode('a', 'mock');
    await withRealOperations(['a'], () => expect(getApiOperationMode('a')).toBe(seen));
    expect(getApiOperationMode('a')).toBe('mock');
  });
});
