// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { HttpError } from '../../../http';
import type { Bot } from './model/botRecords';
import { BOT_CHECK_INTERVAL_MS, useBotWorkspace } from './useBotWorkspace';

const api = vi.hoisted(() => ({
  loadBot: vi.fn(),
  enterBot: vi.fn(),
  loadBotCapability: vi.fn(),
  createBot: vi.fn(),
  saveBotSettings: vi.fn(),
  deleteBot: vi.fn(),
}));
vi.mock('./botApi', async (original) => ({ ...(await original<typeof import('./botApi')>()), ...api }));

const bot = (uuid: string, version = 1): Bot => ({ uuid, agent_uuid: 'agt', name: 'Bot', description: '', role: '', model: '', icon_config: {}, version, created_by: 'user:u' });
const httpError = (status: number) =>
  new HttpError({ message: 'failed', kind: 'http', status, statusText: null, code: status, errorCode: null, backendMessage: null, traceId: null, retryAfterSeconds: null, translationKey: null, data: null, method: 'GET', url: '/', notify: false });
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers();
  api.enterBot.mockImplementation((_agent: string, uuid: string) => Promise.resolve({ bot_uuid: uuid, main_session_uuid: 'main', memory_epoch: 0 }));
  api.loadBotCapability.mockResolvedValue('v6');
});
afterEach(() => {
  vi.useRealTimers();
  vi.resetAllMocks();
});

describe('useBotWorkspace', () => {
  it('shows the bot, then checks it again 10 s after each check has finished', async () => {
    let release: (value: Bot) => void = () => {};
    api.loadBot.mockResolvedValueOnce(bot('b1')).mockImplementationOnce(() => new Promise((resolve) => (release = resolve))).mockResolvedValue(bot('b1'));
    const { result } = renderHook(() => useBotWorkspace('agt'));
    await advance(0);
    expect(result.current.state).toMatchObject({ phase: 'shown', mainSessionUuid: 'main', capability: { value: 'v6', failed: false } });
    await advance(BOT_CHECK_INTERVAL_MS);
    expect(api.loadBot).toHaveBeenCalledTimes(2);
    // A slow check holds the next one back: the wait starts when it ends.
    await advance(BOT_CHECK_INTERVAL_MS * 2);
    expect(api.loadBot).toHaveBeenCalledTimes(2);
    release(bot('b1'));
    await advance(BOT_CHECK_INTERVAL_MS - 1);
    expect(api.loadBot).toHaveBeenCalledTimes(2);
    await advance(1);
    expect(api.loadBot).toHaveBeenCalledTimes(3);
  });

  it.each([
    ['another bot', () => Promise.resolve(bot('b2')), { phase: 'error', error: 'identityChanged', bot: null }],
    ['no bot', () => Promise.resolve(null), { phase: 'empty', bot: null }],
    ['a 403', () => Promise.reject(httpError(403)), { phase: 'error', error: 'forbidden', bot: null }],
  ])('forgets the bot when the check finds %s', async (_label, answer, expected) => {
    api.loadBot.mockResolvedValueOnce(bot('b1')).mockImplementation(answer);
    const { result } = renderHook(() => useBotWorkspace('agt'));
    await advance(0);
    await advance(BOT_CHECK_INTERVAL_MS);
    expect(result.current.state).toMatchObject(expected);
  });

  it('remembers a failed capability check and keeps the bot', async () => {
    api.loadBot.mockResolvedValue(bot('b1'));
    api.loadBotCapability.mockRejectedValue(httpError(500));
    const { result } = renderHook(() => useBotWorkspace('agt'));
    await advance(0);
    expect(result.current.state).toMatchObject({ phase: 'shown', capability: { value: null, failed: true } });
  });

  it('marks a conflict on a 409 save and sends the version the edits were made on', async () => {
    api.loadBot.mockResolvedValue(bot('b1', 3));
    api.saveBotSettings.mockRejectedValue(httpError(409));
    const { result } = renderHook(() => useBotWorkspace('agt'));
    await advance(0);
    let failure: unknown;
    await act(async () => {
      failure = await result.current.save({ role: 'r', model: '', version: 2 });
    });
    expect(failure).toBe('conflict');
    expect(api.saveBotSettings).toHaveBeenCalledWith('agt', { uuid: 'b1', version: 2 }, { role: 'r', model: '', version: 2 });
    expect(result.current.state).toMatchObject({ conflict: true, error: 'conflict', busy: null });
  });

  it('creates with one request id for the whole view, retries included', async () => {
    api.loadBot.mockResolvedValue(null);
    api.createBot.mockRejectedValueOnce(httpError(500)).mockResolvedValue(bot('b9'));
    const { result } = renderHook(() => useBotWorkspace('agt'));
    await advance(0);
    expect(result.current.state.phase).toBe('empty');
    await act(async () => void (await result.current.create()));
    expect(result.current.state).toMatchObject({ phase: 'empty', error: 'failed' });
    await act(async () => void (await result.current.create()));
    expect(result.current.state).toMatchObject({ phase: 'shown', bot: { uuid: 'b9' } });
    const [first, second] = api.createBot.mock.calls;
    expect(first?.[1]).toMatch(/^msg/);
    expect(second?.[1]).toBe(first?.[1]);
  });
});
