import type { ChatMessage, ChatParticipant, ParticipantAvatar } from '../../../../chat';
import type { BotIdentity } from '../../model/bot-session/botMainPayload';
import { documentNodeTexts } from '../../model/list-merge/message-text';
import { anchorIdOf, reasoningKeyOf } from './listItems';
import { replyTargetOf } from './replyTarget';

export interface MessageRenderMeta {
  anchorId: string;
  author: MessageAuthor;
  isAgentAuthor: boolean;
  isCurrentAuthor: boolean;
  isReasoningMessage: boolean;
  isSummaryMessage: boolean;
  replyPreview?: { authorName: string; messageId: string; text: string } | undefined;
  replyLink?: { messageId: string } | undefined;
  timeLabel: string;
  fullTimeLabel: string;
  createdAtIso: string;
  reasoningKey: string;
}

export type Translate = (key: string, options?: Record<string, unknown>) => string;

/** What `Date.prototype.toLocaleString` formats when given no options: date and time, numeric. */
const FULL_DATE_TIME: Intl.DateTimeFormatOptions = { year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' };

const formatters = new Map<string, Intl.DateTimeFormat>();

/**
 * One formatter per language and options. Building one costs tens of microseconds, and the list
 * labels every message again whenever it changes: a thousand messages made that tens of
 * milliseconds per change.
 */
function formatterOf(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${locale}\u0000${JSON.stringify(options)}`;
  let formatter = formatters.get(key);
  if (!formatter) {
    if (formatters.size >= 64) formatters.clear();
    formatter = new Intl.DateTimeFormat(locale, options);
    formatters.set(key, formatter);
  }
  return formatter;
}

/** The same text as `date.toLocaleString(locale)`. */
export function fullTimeLabelOf(date: Date, locale: string): string {
  return formatterOf(locale, FULL_DATE_TIME).format(date);
}

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** Today the time; yesterday "Yesterday" and the time; this year month, day and time; else the full date. */
export function timeLabelOf(date: Date, locale: string, translate: Translate, now: Date = new Date()): string {
  const time = `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
  if (sameDay(date, now)) return time;
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (sameDay(date, yesterday)) return `${translate('messageList.dayMarkerYesterday')} ${time}`;
  const options: Intl.DateTimeFormatOptions =
    date.getFullYear() === now.getFullYear() ? { month: 'short', day: 'numeric' } : { year: 'numeric', month: 'short', day: 'numeric' };
  return `${formatterOf(locale, options).format(date)} ${time}`;
}

/** A day separator: the time of day for today, "Yesterday", month and day this year, else the full date. */
export function dayLabelOf(date: Date, locale: string, translate: Translate, now: Date = new Date()): string {
  if (sameDay(date, now)) return timeLabelOf(date, locale, translate, now);
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (sameDay(date, yesterday)) return translate('messageList.dayMarkerYesterday');
  const options: Intl.DateTimeFormatOptions =
    date.getFullYear() === now.getFullYear() ? { month: 'long', day: 'numeric' } : { year: 'numeric', month: 'long', day: 'numeric' };
  return formatterOf(locale, options).format(date);
}

export interface MessageAuthor {
  name: string;
  type: 'member' | 'skill';
  avatar?: ParticipantAvatar | undefined;
}

export interface IdentityContext {
  participants: readonly ChatParticipant[];
  currentAuthorId: string | undefined;
  currentAuthorName: string | undefined;
  translate: Translate;
  /** In a bot's conversations the bot's agent speaks under the bot's name and avatar. */
  botIdentity?: BotIdentity | undefined;
}

function findParticipant(participants: readonly ChatParticipant[], authorId: string): ChatParticipant | undefined {
  const bare = authorId.replace(/^[a-z]+:/, '');
  return participants.find(
    (participant) =>
      participant.id === authorId ||
      participant.id.replace(/^[a-z]+:/, '') === bare ||
      participant.agentUuid === bare ||
      `agent:${participant.agentUuid ?? ''}` === authorId ||
      `user:${participant.id}` === authorId,
  );
}

function authorName(message: ChatMessage, context: IdentityContext, participant: ChatParticipant | undefined, isAgent: boolean): string {
  const id = message.authorId;
  const profileName = message.authorProfile?.name?.trim();
  if (profileName) return profileName;
  if (participant && !participant.nameIsFallback && participant.name.trim()) return participant.name;
  if (id === context.currentAuthorId && context.currentAuthorName?.trim()) return context.currentAuthorName;
  if (isAgent) return context.translate('messageList.identityAgentName');
  if (id.startsWith('user:')) return context.translate('messageList.identityUserName');
  return context.translate('messageList.unknownParticipantName');
}

/** The bot's own identity when the message is its agent's, else none. */
function botOf(message: ChatMessage, identity: BotIdentity | undefined): BotIdentity | undefined {
  const agentId = identity?.agentId.trim();
  if (!identity || !agentId) return undefined;
  const bare = message.authorId.replace(/^agent:/, '');
  return bare === agentId || (message.authorProfile?.kind === 'agent' && message.authorProfile.uuid === agentId) ? identity : undefined;
}

/** Who wrote a message, as the list names and draws them: the bot first, then the profile, then the participant. */
export function resolveIdentity(message: ChatMessage, context: IdentityContext): MessageAuthor {
  const id = message.authorId;
  const isAgent = id.startsWith('agent:') || message.authorProfile?.kind === 'agent';
  const type = isAgent ? 'skill' : 'member';
  if (id.startsWith('system:') || message.authorProfile?.kind === 'system') return { name: context.translate('messageList.identitySystemName'), type };
  const participant = findParticipant(context.participants, id);
  const bot = botOf(message, context.botIdentity);
  const profileIcon = message.authorProfile?.iconUrl?.trim();
  const avatar = bot?.avatar ?? (profileIcon ? { type: 'custom' as const, imageUrl: profileIcon } : participant?.avatar);
  const name = bot?.name.trim() || authorName(message, context, participant, isAgent);
  return avatar ? { name, type, avatar } : { name, type };
}

export function isCurrentAuthorMessage(message: ChatMessage, currentAuthorId: string | undefined): boolean {
  return message.isCurrentUserAuthored === true || (currentAuthorId !== undefined && message.authorId === currentAuthorId);
}

/** Text of a reply preview: the first 120 characters of the message, else its attachments, else a placeholder. */
export function replyPreviewText(message: ChatMessage, translate: Translate): string {
  const text = documentNodeTexts(message.content).join('\n\n').trim();
  if (text) return text.length > 120 ? `${text.slice(0, 120)}…` : text;
  const names = (message.attachments ?? []).map((attachment) => attachment.name?.trim() || translate(attachment.type === 'image' ? 'messageList.replyImage' : 'messageList.replyAttachment'));
  return names.length > 0 ? names.join(', ') : translate('messageList.replyOriginalMessage');
}

/** Render meta for every message, built once per list. */
export function buildRenderMeta(
  messages: readonly ChatMessage[],
  context: IdentityContext & { locale: string; canNavigateReply: boolean; now?: Date; replyContextAliases?: Readonly<Record<string, string>> | undefined },
): Map<string, MessageRenderMeta> {
  const byKey = new Map<string, ChatMessage>();
  for (const message of messages) for (const key of [message.id, message.anchorId, message.messageUuid]) if (key && !byKey.has(key)) byKey.set(key, message);
  // Without a profile of its own, a message's author is named by its id alone: once per author.
  const authors = new Map<string, { name: string; type: 'member' | 'skill' }>();
  const identityOf = (message: ChatMessage) => {
    if (message.authorProfile) return resolveIdentity(message, context);
    let known = authors.get(message.authorId);
    if (!known) {
      known = resolveIdentity(message, context);
      authors.set(message.authorId, known);
    }
    return known;
  };
  const meta = new Map<string, MessageRenderMeta>();
  for (const message of messages) {
    const author = identityOf(message);
    const isAgentAuthor = author.type === 'skill';
    const entry: MessageRenderMeta = {
      anchorId: anchorIdOf(message),
      author,
      isAgentAuthor,
      isCurrentAuthor: isCurrentAuthorMessage(message, context.currentAuthorId),
      isReasoningMessage: message.presentation === 'reasoning',
      isSummaryMessage: message.presentation === 'summary',
      timeLabel: timeLabelOf(message.createdAt, context.locale, context.translate, context.now),
      fullTimeLabel: fullTimeLabelOf(message.createdAt, context.locale),
      createdAtIso: message.createdAt.toISOString(),
      reasoningKey: reasoningKeyOf(message),
    };
    const replyTo = replyTargetOf(message, isAgentAuthor, context.replyContextAliases);
    if (replyTo) {
      const original = byKey.get(replyTo);
      if (original) entry.replyPreview = { authorName: identityOf(original).name, messageId: anchorIdOf(original), text: replyPreviewText(original, context.translate) };
      else if (context.canNavigateReply) entry.replyLink = { messageId: replyTo };
    }
    meta.set(message.id, entry);
  }
  return meta;
}

/** Messages the log shows: expired notices and docked plan cards are left out. */
export function visibleMessages(messages: readonly ChatMessage[], monotonicNowMs: number, showIdentity: boolean): ChatMessage[] {
  return messages.filter((message, index) => {
    const notice = message.runtimeNotice;
    if (message.presentation === 'runtime_notice' && notice) {
      if (notice.kind === 'llm_retry' && notice.dismissed) return false;
      if (notice.expiresAtMs !== undefined && notice.expiresAtMs <= monotonicNowMs) return false;
    }
    const plan = message.planRuntime;
    if (plan && (plan.event_type === 'plan_approved' || plan.event_type === 'plan_rejected') && message.content.nodes.length === 0) return false;
    if (message.content.nodes.some((node) => node.type === 'agent_render' && node.spec.root === 'agent_plan_interaction')) return false;
    if (showIdentity && message.presentation === 'reasoning' && message.status === 'sent' && message.content.nodes.length === 0) {
      const next = messages[index + 1];
      const runsDone = (message.replyRuns ?? []).every((run) => run.status === 'completed' && !run.hasProcessDetails);
      if (runsDone && next && next.authorId === message.authorId && next.replyToMessageId === message.replyToMessageId) return false;
    }
    return true;
  });
}

/** When the next runtime notice expires (monotonic ms), so the log can re-check then unprompted. */
export function nextNoticeExpiry(messages: readonly ChatMessage[], monotonicNowMs: number): number | undefined {
  let next: number | undefined;
  for (const message of messages) {
    const at = message.runtimeNotice?.expiresAtMs;
    if (at !== undefined && Number.isFinite(at) && at > monotonicNowMs && (next === undefined || at < next)) next = at;
  }
  return next;
}

function sameAvatar(a: ParticipantAvatar | undefined, b: ParticipantAvatar | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.type !== b.type) return false;
  return a.type === 'custom' ? a.imageUrl === (b as typeof a).imageUrl : a.icon === (b as typeof a).icon;
}

function sameAuthor(a: MessageRenderMeta['author'], b: MessageRenderMeta['author']): boolean {
  return a.name === b.name && a.type === b.type && sameAvatar(a.avatar, b.avatar);
}

function sameReplyPreview(a: MessageRenderMeta['replyPreview'], b: MessageRenderMeta['replyPreview']): boolean {
  return a === b || (a !== undefined && b !== undefined && a.authorName === b.authorName && a.messageId === b.messageId && a.text === b.text);
}

/** Whether two metas draw the same: every field equal. */
export function sameRenderMeta(a: MessageRenderMeta, b: MessageRenderMeta): boolean {
  return (
    a.anchorId === b.anchorId &&
    sameAuthor(a.author, b.author) &&
    a.isAgentAuthor === b.isAgentAuthor &&
    a.isCurrentAuthor === b.isCurrentAuthor &&
    a.isReasoningMessage === b.isReasoningMessage &&
    a.isSummaryMessage === b.isSummaryMessage &&
    sameReplyPreview(a.replyPreview, b.replyPreview) &&
    a.replyLink?.messageId === b.replyLink?.messageId &&
    a.timeLabel === b.timeLabel &&
    a.fullTimeLabel === b.fullTimeLabel &&
    a.createdAtIso === b.createdAtIso &&
    a.reasoningKey === b.reasoningKey
  );
}

/**
 * The new metas, with each one that draws the same as before replaced by its earlier object, so
 * the rows of messages that did not change skip their render when the list changes elsewhere.
 */
export function keepUnchangedMeta(previous: ReadonlyMap<string, MessageRenderMeta> | undefined, next: Map<string, MessageRenderMeta>): Map<string, MessageRenderMeta> {
  if (!previous) return next;
  for (const [id, meta] of next) {
    const old = previous.get(id);
    if (old && old !== meta && sameRenderMeta(old, meta)) next.set(id, old);
  }
  return next;
}
