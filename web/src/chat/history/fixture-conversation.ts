import { DEMO_SESSION_ID } from '../helpers/approval-mode';
import type { ChatMessage } from '../messages/chat-message';
import type { ChatTranslate } from '../messages/chat-texts';
import { documentOf, type ContentNode } from '../messages/content-document';

export { DEMO_SESSION_ID };
export const SCHEDULED_FIXTURE_SESSION_ID = 'scheduled_session_001_003';

export function isFixtureSession(sessionUuid: string): boolean {
  return sessionUuid === DEMO_SESSION_ID || sessionUuid === SCHEDULED_FIXTURE_SESSION_ID;
}

const USER = 'user:demo-member';
const AGENT = 'agent:demo-observer';
const DAY_MS = 86_400_000;
const STEP_KEYS = ['collect', 'correlate', 'verify', 'summarise'] as const;

interface FixtureRow {
  key: string;
  author: string;
  build: (t: ChatTranslate) => ContentNode[];
  presentation?: ChatMessage['presentation'];
  replyTo?: string;
  report?: boolean;
}

const text = (key: string, type: 'paragraph' | 'markdown' = 'markdown') => (t: ChatTranslate): ContentNode[] => [{ type, text: t(key) }];

const ROWS: readonly FixtureRow[] = [
  { key: 'q-latency', author: USER, build: text('historyMessages.askLatency', 'paragraph') },
  {
    key: 'r-latency',
    author: AGENT,
    presentation: 'reasoning',
    replyTo: 'q-latency',
    build: (t) => [
      {
        type: 'steps',
        heading: t('historyMessages.stepsHeading'),
        steps: STEP_KEYS.map((step) => ({ title: t(`historyMessages.steps.${step}`), status: 'completed' })),
      },
    ],
  },
  { key: 'a-latency', author: AGENT, presentation: 'summary', replyTo: 'q-latency', build: text('historyMessages.latencyAnswer') },
  { key: 'q-errors', author: USER, build: text('historyMessages.askErrors', 'paragraph') },
  { key: 'r-errors', author: AGENT, presentation: 'reasoning', replyTo: 'q-errors', build: (t) => [{ type: 'thinking', text: t('historyMessages.errorsThinking') }] },
  { key: 'a-errors', author: AGENT, presentation: 'summary', replyTo: 'q-errors', build: text('historyMessages.errorsAnswer') },
  { key: 'q-report', author: USER, build: text('historyMessages.askReport', 'paragraph') },
  {
    key: 'a-report',
    author: AGENT,
    presentation: 'summary',
    replyTo: 'q-report',
    report: true,
    build: (t) => [
      {
        type: 'openui_report',
        report: { schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source: '' },
        markdown: t('historyMessages.reportMarkdown'),
      },
    ],
  },
  { key: 'q-follow', author: USER, build: text('seedMessages.followUp', 'paragraph') },
  { key: 'a-follow', author: AGENT, presentation: 'summary', replyTo: 'q-follow', build: text('seedMessages.followUpAnswer') },
  { key: 'q-alert', author: USER, build: text('seedMessages.askAlert', 'paragraph') },
  { key: 'a-alert', author: AGENT, presentation: 'summary', replyTo: 'q-alert', build: text('seedMessages.alertAnswer') },
  { key: 'q-thanks', author: USER, build: text('seedMessages.thanks', 'paragraph') },
];

/** The built-in demonstration conversation: thirteen messages two minutes apart, ending an hour ago. */
export function fixtureConversation(sessionUuid: string, translate: ChatTranslate, now: number = Date.now()): ChatMessage[] {
  const scheduled = sessionUuid === SCHEDULED_FIXTURE_SESSION_ID;
  const end = now - 3_600_000 - (scheduled ? DAY_MS : 0);
  const idOf = (key: string) => `${sessionUuid}-${key}`;
  return ROWS.map((row, index) => {
    const anchor = scheduled && row.report ? '103' : String(1001 + index);
    const message: ChatMessage = {
      id: idOf(row.key),
      messageUuid: idOf(row.key),
      anchorId: anchor,
      authorId: row.author,
      content: documentOf(...row.build(translate)),
      createdAt: new Date(end - (ROWS.length - 1 - index) * 120_000),
      status: 'sent',
    };
    if (row.presentation) message.presentation = row.presentation;
    if (row.replyTo) message.replyToMessageId = idOf(row.replyTo);
    return message;
  });
}

function positionOf(messages: readonly ChatMessage[], id: string | undefined): number {
  if (!id) return messages.length;
  const index = messages.findIndex((message) => message.anchorId === id || message.id === id || message.messageUuid === id);
  return index < 0 ? messages.length : index;
}

/** A page of the fixture, as history would page it. */
export function fixturePage(
  sessionUuid: string,
  translate: ChatTranslate,
  input: { limit: number; beforeId?: string | undefined },
): { messages: ChatMessage[]; hasMore: boolean; nextBeforeId?: string } {
  const all = fixtureConversation(sessionUuid, translate);
  const end = positionOf(all, input.beforeId);
  const start = Math.max(0, end - Math.max(1, input.limit));
  const messages = all.slice(start, end);
  const first = messages[0];
  return { messages, hasMore: start > 0, ...(start > 0 && first ? { nextBeforeId: first.anchorId ?? first.id } : {}) };
}

export function fixtureMessagesAfter(sessionUuid: string, translate: ChatTranslate, afterId: string): ChatMessage[] {
  const all = fixtureConversation(sessionUuid, translate);
  const index = all.findIndex((message) => message.anchorId === afterId || message.id === afterId);
  return index < 0 ? [] : all.slice(index + 1);
}
