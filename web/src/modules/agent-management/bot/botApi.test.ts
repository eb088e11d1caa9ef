import { afterEach, describe, expect, it, vi } from 'vitest';

import { HttpError } from '../../../http';
import { createBot, enterBot, loadBot, loadBotTasks, resumeBotTask } from './botApi';

const ops = vi.hoisted(() => ({
  getAgentBot: vi.fn(),
  createAgentBot: vi.fn(),
  enterAgentBot: vi.fn(),
  resumeAgentBot: vi.fn(),
  getAgentBotTasks: vi.fn(),
}));
vi.mock('../../../api', async (original) => ({ ...(await original<typeof import('../../../api')>()), ...ops }));
const sinks = vi.hoisted(() => ({ notifyHttpError: vi.fn() }));
vi.mock('../../../http', async (original) => ({ ...(await original<typeof import('../../../http')>()), ...sinks }));

const bot = { uuid: 'b1', agent_uuid: 'agt', name: 'Bot', version: 1, created_by: 'user:u' };
const failure = (status: number, errorCode: string | null) =>
  new HttpError({ message: 'failed', kind: 'http', status, statusText: null, code: status, errorCode, backendMessage: null, traceId: null, retryAfterSeconds: null, translationKey: null, data: null, method: 'GET', url: '/', notify: false });

afterEach(() => vi.resetAllMocks());

describe('loading the bot', () => {
  it('reads a 404 "resource_not_found" as no bot, without any toast', async () => {
    ops.getAgentBot.mockRejectedValue(failure(404, 'resource_not_found'));
    expect(await loadBot('agt')).toBeNull();
    expect(ops.getAgentBot.mock.calls[0]?.[2]).toMatchObject({ suppressErrorToastCodes: ['resource_not_found'] });
    expect(sinks.notifyHttpError).not.toHaveBeenCalled();
  });

  it('reports the same code with another status to the error sinks after all', async () => {
    ops.getAgentBot.mockRejectedValue(failure(403, 'resource_not_found'));
    await expect(loadBot('agt')).rejects.toThrow('failed');
    expect(sinks.notifyHttpError).toHaveBeenCalledWith(expect.objectContaining({ status: 403, notify: true }));
  });

  it('fails on a reply that is not a bot', async () => {
    ops.getAgentBot.mockResolvedValue({ ...bot, version: 0 });
    await expect(loadBot('agt')).rejects.toThrow('Invalid bot reply');
  });
});

describe('entering, creating and resuming', () => {
  it('refuses an entry that names another bot', async () => {
    ops.enterAgentBot.mockResolvedValue({ bot_uuid: 'b2', main_session_uuid: 'm', memory_epoch: 0 });
    await expect(enterBot('agt', 'b1')).rejects.toThrow('Bot entry identity mismatch');
  });

  it('loads the existing bot when creating answers 409', async () => {
    ops.createAgentBot.mockRejectedValue(failure(409, 'bot_already_exists'));
    ops.getAgentBot.mockResolvedValue(bot);
    expect(await createBot('agt', 'msg-1')).toMatchObject({ uuid: 'b1' });
    expect(ops.createAgentBot).toHaveBeenCalledWith({ agent_uuid: 'agt' }, { request_id: 'msg-1' }, expect.anything());
  });

  it('refuses a resume reply for another session', async () => {
    ops.resumeAgentBot.mockResolvedValue({ session_uuid: 'other', request_message_uuid: 'm' });
    await expect(resumeBotTask('agt', { botUuid: 'b1', taskSessionUuid: 's1', replyRunUuid: 'r1' })).rejects.toThrow('Bot resume session mismatch');
  });
});

describe('task pages', () => {
  it('shares identical requests in flight and asks again once they settle', async () => {
    ops.getAgentBotTasks.mockResolvedValue([]);
    await Promise.all([loadBotTasks('agt', 'all', 0), loadBotTasks('agt', 'all', 0), loadBotTasks('agt', 'active', 0)]);
    expect(ops.getAgentBotTasks).toHaveBeenCalledTimes(2);
    expect(ops.getAgentBotTasks.mock.calls.map((call) => call[1])).toEqual([
      { limit: '50', offset: '0' },
      { limit: '50', offset: '0', group: 'active' },
    ]);
    await loadBotTasks('agt', 'all', 0);
    expect(ops.getAgentBotTasks).toHaveBeenCalledTimes(3);
  });
});
