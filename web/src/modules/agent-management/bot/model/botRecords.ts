// The bot's wire records. Every reply of the bot calls must have its shape: one that does not is
// a failed call (the view shows its error and a retry), never a half-read bot.
import { z } from 'zod';

import { presetAvatarId, type AgentAvatar } from '../../model/agentAvatar';

const nonEmpty = z.string().trim().min(1);
const text = z.string().catch('');

export const botSchema = z.object({
  uuid: nonEmpty,
  agent_uuid: nonEmpty,
  main_session_uuid: z.string().optional().catch(undefined),
  name: text.default(''),
  description: text.default(''),
  role: text.default(''),
  model: text.default(''),
  icon_config: z.looseObject({}).catch({}).default({}),
  version: z.number().int().positive(),
  created_by: text.default(''),
});
export type Bot = z.infer<typeof botSchema>;

export const botEntrySchema = z.object({
  bot_uuid: nonEmpty,
  main_session_uuid: nonEmpty,
  memory_epoch: z.number().int().min(0),
});
export type BotEntry = z.infer<typeof botEntrySchema>;

export const BOT_TASK_OUTCOMES = ['delivered', 'needs_input', 'incomplete'] as const;
export type BotTaskOutcome = (typeof BOT_TASK_OUTCOMES)[number];

const botTaskResultSchema = z.object({
  outcome: z.enum(BOT_TASK_OUTCOMES),
  summary: text.default(''),
  unresolved_items: z.array(z.string()).nullable().catch(null).default(null),
  question: z.string().optional().catch(undefined),
});
export type BotTaskResult = z.infer<typeof botTaskResultSchema>;

export const botTaskSchema = z.object({
  session_uuid: nonEmpty,
  source_main_message_uuid: text.default(''),
  name: text.default(''),
  reply_run_uuid: text.default(''),
  runtime_status: text.default(''),
  can_resume: z.boolean().catch(false).default(false),
  // An absent flag counts as allowed; only an explicit false takes writing away.
  can_write: z.boolean().catch(true).default(true),
  report_message_uuid: text.default(''),
  report_status: text.default(''),
  result: botTaskResultSchema.nullable().catch(null).default(null),
});
export type BotTask = z.infer<typeof botTaskSchema>;

export const botTaskListSchema = z.array(botTaskSchema);

export const botResumeSchema = z.object({ session_uuid: nonEmpty, request_message_uuid: nonEmpty });

export class BotReplyError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'BotReplyError';
  }
}

/** Parses a reply or fails the call with a plain error naming what was wrong. */
export function parseBotReply<T>(schema: z.ZodType<T>, reply: unknown, what: string): T {
  const parsed = schema.safeParse(reply);
  if (!parsed.success) throw new BotReplyError(`Invalid ${what} reply`);
  return parsed.data;
}

/** The task list reply: a plain list, or a record holding it under a list key. */
export function readBotTaskList(reply: unknown): BotTask[] {
  const record = reply !== null && typeof reply === 'object' && !Array.isArray(reply) ? (reply as Record<string, unknown>) : null;
  const list = Array.isArray(reply) ? reply : (record?.tasks ?? record?.data ?? record?.items);
  return parseBotReply(botTaskListSchema, list, 'bot task list');
}

/** Only this capability value lets the bot conversation change anything. */
export const BOT_CAPABILITY_REQUIRED = 'v6';

/** The `bot` capability of an agent record's metadata, when it is a string. */
export function readBotCapability(agentRecord: unknown): string | null {
  const metadata = agentRecord !== null && typeof agentRecord === 'object' ? (agentRecord as Record<string, unknown>).metadata : undefined;
  const capabilities = metadata !== null && typeof metadata === 'object' ? (metadata as Record<string, unknown>).capabilities : undefined;
  const value = capabilities !== null && typeof capabilities === 'object' ? (capabilities as Record<string, unknown>).bot : undefined;
  return typeof value === 'string' ? value : null;
}

/** The role limit is counted in UTF-8 bytes, so a shorter text of wide characters can exceed it. */
export const BOT_ROLE_MAX_BYTES = 16_384;
export const BOT_ROLE_MAX_CHARACTERS = 16_384;

export function utf8ByteLength(value: string): number {
  return new TextEncoder().encode(value).length;
}

export function isRoleTooLong(role: string): boolean {
  return utf8ByteLength(role) > BOT_ROLE_MAX_BYTES;
}

/** Only the bot's creator gets its settings and delete menu. */
export function isBotCreator(bot: Pick<Bot, 'created_by'>, userUuid: string | null | undefined): boolean {
  return Boolean(userUuid) && bot.created_by === `user:${userUuid}`;
}

/**
 * The avatar the bot speaks under: its own icon when its record names one (an uploaded image or
 * one of the presets), else its agent's.
 */
export function botAvatar(iconConfig: Record<string, unknown>, agentAvatar: AgentAvatar | null): AgentAvatar | null {
  const custom = iconConfig.custom !== null && typeof iconConfig.custom === 'object' ? (iconConfig.custom as Record<string, unknown>) : undefined;
  const url = typeof custom?.icon_url === 'string' ? custom.icon_url.trim() : '';
  if (iconConfig.type === 'custom' && url) return { type: 'custom', imageUrl: url };
  const preset = iconConfig.preset !== null && typeof iconConfig.preset === 'object' ? (iconConfig.preset as Record<string, unknown>).icon : undefined;
  const icon = iconConfig.type === 'custom' ? null : presetAvatarId(preset);
  return icon ? { type: 'preset', icon } : agentAvatar;
}
