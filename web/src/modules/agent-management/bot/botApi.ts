// The bot's backend calls. Replies are checked here, where they enter: a view only ever sees a
// parsed bot, entry, task list or resume answer.
import {
  createAgentBot,
  deleteAgentBot,
  enterAgentBot,
  fetchAgentDetail,
  getAgentBot,
  getAgentBotTasks,
  resumeAgentBot,
  updateAgentBot,
  withRealOperations,
} from '../../../api';
import { HttpError, notifyHttpError } from '../../../http';
import { botEntrySchema, botResumeSchema, botSchema, parseBotReply, readBotCapability, readBotTaskList, type Bot, type BotEntry, type BotTask } from './model/botRecords';
import { botTaskQuery, SharedRequests, type BotTaskGroup } from './model/botTaskPages';

const NOT_FOUND_CODE = 'resource_not_found';

const withSignal = (signal?: AbortSignal) => (signal ? { signal } : {});

export function isBotMissing(error: unknown): boolean {
  return error instanceof HttpError && error.status === 404 && error.errorCode === NOT_FOUND_CODE;
}

/** The agent's bot, or null when it has none. */
export async function loadBot(agentUuid: string, signal?: AbortSignal): Promise<Bot | null> {
  try {
    const reply = await getAgentBot({ agent_uuid: agentUuid }, undefined, { suppressErrorToastCodes: [NOT_FOUND_CODE], ...withSignal(signal) });
    return parseBotReply(botSchema, reply, 'bot');
  } catch (error) {
    if (isBotMissing(error)) return null;
    // The code was kept from the toast only for the "no bot" answer; any other failure with it is a real error.
    if (error instanceof HttpError && error.errorCode === NOT_FOUND_CODE && error.kind !== 'cancelled') notifyHttpError(new HttpError({ ...error, message: error.message, notify: true }));
    throw error;
  }
}

export async function enterBot(agentUuid: string, botUuid: string, signal?: AbortSignal): Promise<BotEntry> {
  const entry = parseBotReply(botEntrySchema, await enterAgentBot({ agent_uuid: agentUuid }, { bot_uuid: botUuid }, withSignal(signal)), 'bot entry');
  if (entry.bot_uuid !== botUuid) throw new Error('Bot entry identity mismatch');
  return entry;
}

/** Creates the bot; a 409 means it exists already (another member, or a lost reply), so it is loaded instead. */
export async function createBot(agentUuid: string, requestId: string): Promise<Bot> {
  try {
    return parseBotReply(botSchema, await createAgentBot({ agent_uuid: agentUuid }, { request_id: requestId }, { showErrorToast: false }), 'bot');
  } catch (error) {
    if (!(error instanceof HttpError) || error.status !== 409) throw error;
    const existing = await loadBot(agentUuid);
    if (!existing) throw error;
    return existing;
  }
}

export async function saveBotSettings(agentUuid: string, bot: Pick<Bot, 'uuid' | 'version'>, change: { role: string; model: string }): Promise<Bot> {
  const reply = await updateAgentBot({ agent_uuid: agentUuid }, { bot_uuid: bot.uuid, version: bot.version, role: change.role, model: change.model }, { showErrorToast: false });
  return parseBotReply(botSchema, reply, 'bot');
}

export async function deleteBot(agentUuid: string, botUuid: string): Promise<void> {
  await deleteAgentBot({ agent_uuid: agentUuid }, { bot_uuid: botUuid }, { showErrorToast: false });
}

const taskRequests = new SharedRequests<BotTask[]>();

/** One page of tasks; identical requests in flight share one answer. */
export function loadBotTasks(agentUuid: string, group: BotTaskGroup, offset: number, sessionUuid?: string): Promise<BotTask[]> {
  const query = botTaskQuery(group, offset, sessionUuid);
  const key = `${agentUuid}?${new URLSearchParams(query).toString()}`;
  return taskRequests.run(key, async () => readBotTaskList(await getAgentBotTasks({ agent_uuid: agentUuid }, query, { showErrorToast: false })));
}

export async function resumeBotTask(agentUuid: string, input: { botUuid: string; taskSessionUuid: string; replyRunUuid: string }): Promise<void> {
  const reply = await resumeAgentBot(
    { agent_uuid: agentUuid },
    { bot_uuid: input.botUuid, task_session_uuid: input.taskSessionUuid, reply_run_uuid: input.replyRunUuid },
    { showErrorToast: false },
  );
  const parsed = parseBotReply(botResumeSchema, reply, 'bot resume');
  if (parsed.session_uuid !== input.taskSessionUuid) throw new Error('Bot resume session mismatch');
}

/** The bot capability of the agent; null when the record has none. */
export async function loadBotCapability(agentUuid: string, signal?: AbortSignal): Promise<string | null> {
  const record = await withRealOperations(['fetchAgentDetail'], () => fetchAgentDetail({ agent_uuid: agentUuid }, undefined, { showErrorToast: false, ...withSignal(signal) }));
  return readBotCapability(record);
}

export type BotMutationError = 'conflict' | 'forbidden' | 'failed';

/** The text of a failed change: 409 a conflict, 403 no right, anything else a plain failure. */
export function botMutationError(error: unknown): BotMutationError {
  if (error instanceof HttpError && error.status === 409) return 'conflict';
  if (error instanceof HttpError && error.status === 403) return 'forbidden';
  return 'failed';
}

export function isForbidden(error: unknown): boolean {
  return error instanceof HttpError && error.status === 403;
}
