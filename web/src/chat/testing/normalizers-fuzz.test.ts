import { describe, expect, it } from 'vitest';
import { effectiveEventType, eventSequenceOf, eventUuidOf, findMessageRecord, messageAnchorId } from '../events/session-stream-event';
import { mergeDocuments } from '../messages/content-document';
import {
  normalizeCancelResult,
  normalizeFormalMessage,
  normalizeLiveMessage,
  normalizeSessionSummary,
  normalizeThinkingEvent,
} from '../messages/normalize-message';
import { RuntimeNoticeRegistry } from '../notices/runtime-notices';
import { normalizeRuntimeResult } from '../notices/runtime-result';
import { normalizeSubagentEvent } from '../notices/subagents';
import { normalizeHistoryCompaction, normalizeLlmRetryEvent, normalizeRuntimeNotice } from '../notices/runtime-notices';
import { AgentOutputProjection } from '../projection/agent-output-projection';
import { OutputSequenceGapError } from '../projection/output-types';
import { replyRunFromEvent } from '../reply-runs/reply-run';
import { a2aCallsOfAgentEvents, normalizeA2aCallEvent } from '../structured/a2a-calls';
import { normalizeCanvasBlockEvent } from '../structured/canvas';
import { normalizePlanEvent } from '../structured/plan-events';
import { normalizePreSearchEvent } from '../structured/pre-search';
import { taskInsightItemsOf, taskInsightsOfHistoryPage } from '../structured/task-insights';
import { ReasoningBuilders } from '../tools/reasoning-builders';
import { normalizeToolCallEvent } from '../tools/tool-call';
import { deepValueEvents, eventTemplates, hostileEvents, prototypeNameEvents } from './hostile-events';

/** Every value a normaliser returns must survive the page's own handling: copying and drawing. */
function assertUsable(value: unknown): void {
  if (value === undefined) return;
  structuredClone(value);
  const dates: Date[] = [];
  const walk = (node: unknown, depth: number) => {
    if (depth > 200) throw new Error('result nested too deeply');
    if (node instanceof Date) dates.push(node);
    else if (node !== null && typeof node === 'object') for (const child of Object.values(node)) walk(child, depth + 1);
  };
  walk(value, 0);
  for (const date of dates) if (!Number.isFinite(date.getTime())) throw new Error('Invalid Date in the result');
}

const NORMALIZERS: [string, (event: Record<string, unknown>) => unknown][] = [
  ['effectiveEventType', effectiveEventType],
  ['eventUuidOf', eventUuidOf],
  ['eventSequenceOf', eventSequenceOf],
  ['findMessageRecord', (event) => messageAnchorId(findMessageRecord(event) ?? {})],
  ['normalizeLiveMessage', normalizeLiveMessage],
  ['normalizeFormalMessage', normalizeFormalMessage],
  ['normalizeSessionSummary', normalizeSessionSummary],
  ['normalizeThinkingEvent', normalizeThinkingEvent],
  ['normalizeCancelResult', normalizeCancelResult],
  ['normalizeToolCallEvent', normalizeToolCallEvent],
  ['normalizeRuntimeNotice', (event) => normalizeRuntimeNotice(event, 's-fuzz')],
  ['normalizeRuntimeResult', normalizeRuntimeResult],
  ['normalizeLlmRetryEvent', normalizeLlmRetryEvent],
  ['normalizeHistoryCompaction', normalizeHistoryCompaction],
  ['normalizeSubagentEvent', normalizeSubagentEvent],
  ['normalizeCanvasBlockEvent', normalizeCanvasBlockEvent],
  ['normalizePreSearchEvent', (event) => normalizePreSearchEvent(event, 's-fuzz')],
  ['normalizeA2aCallEvent', normalizeA2aCallEvent],
  ['taskInsightItemsOf', taskInsightItemsOf],
  ['normalizePlanEvent', normalizePlanEvent],
  ['replyRunFromEvent', replyRunFromEvent],
  ['a2aCallsOfAgentEvents', (event) => a2aCallsOfAgentEvents(event.agent_events ?? (event.payload as Record<string, unknown> | undefined)?.agent_events)],
];

describe('normalisers read hostile events as absent', () => {
  it('every template is read (the fuzz starts from meaningful events)', () => {
    const templates = eventTemplates();
    expect(templates.filter((event) => normalizeLiveMessage(event) !== undefined).length).toBeGreaterThan(0);
    expect(templates.filter((event) => normalizeToolCallEvent(event) !== undefined)).toHaveLength(2);
    expect(templates.filter((event) => normalizePlanEvent(event) !== undefined).length).toBeGreaterThanOrEqual(3);
  });

  it.each([1, 2, 3])('seed %i: 3000 events through every normaliser, nothing throws', (seed) => {
    for (const [index, event] of hostileEvents(seed, 3000).entries()) {
      for (const [name, normalize] of NORMALIZERS) {
        try {
          assertUsable(normalize(event));
        } catch (error) {
          throw new Error(`${name} failed on event ${index} of seed ${seed} (${String(event.type)}): ${String(error)}`);
        }
      }
      const live = normalizeLiveMessage(event);
      if (live) expect(() => mergeDocuments(live.content, live.content)).not.toThrow();
    }
  });

  it.each([
    ['a prototype member name in place of any text is read as that text, never as a table entry', prototypeNameEvents],
    ['a deeply nested value in any place is cut or left out, never passed on whole', () => deepValueEvents(5_000)],
  ])('%s', (_name, events) => {
    const list = events();
    expect(list.length).toBeGreaterThan(500);
    for (const [index, event] of list.entries()) {
      for (const [name, normalize] of NORMALIZERS) {
        try {
          assertUsable(normalize(event));
        } catch (error) {
          throw new Error(`${name} failed on swept event ${index} (${String(event.type)}): ${String(error)}`);
        }
      }
    }
  });

  it('the projection, the notice registry and the reasoning builders take hostile events without throwing', () => {
    const projection = new AgentOutputProjection('ws', 's-fuzz', () => () => undefined);
    const notices = new RuntimeNoticeRegistry('s-fuzz');
    const builders = new ReasoningBuilders();
    const events = hostileEvents(4, 3000);
    for (const event of events) {
      try {
        projection.accept(event);
      } catch (error) {
        // A lost piece is the one error the projection reports; the controller replays for it.
        if (!(error instanceof OutputSequenceGapError)) throw error;
      }
      projection.observeToolCall(event);
      notices.observe(event, 'live');
      assertUsable(notices.message(event));
      builders.applyEvent(event);
    }
    for (const message of builders.finalizeAll(REQUEST)) assertUsable(message);
    expect(() => taskInsightsOfHistoryPage(events)).not.toThrow();
    expect(() => structuredClone(projection.getSnapshot())).not.toThrow();
  });
});

const REQUEST = 'req-fuzz';
