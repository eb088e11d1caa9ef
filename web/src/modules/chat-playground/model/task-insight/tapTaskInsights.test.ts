import { describe, expect, it } from 'vitest';

import type { SessionStreamEvent, TaskInsightItem } from '../../../../chat';
import { tapTaskInsights, type InsightSink } from './tapTaskInsights';

async function* from(events: SessionStreamEvent[]) {
  yield* events;
}

const insightEvent = (id: string): SessionStreamEvent => ({
  type: 'chat:agent_event',
  event_uuid: `evt-${id}`,
  payload: { event_type: 'task_insight', message_uuid: 'msg-1', metadata: { data: { items: [{ id, type: 'evidence', text: `finding ${id}` }] } } },
});

describe('tapTaskInsights', () => {
  it('hands each event’s findings on and passes every event through unchanged', async () => {
    const seen: TaskInsightItem[][] = [];
    const sink: InsightSink = { current: (items) => seen.push([...items]) };
    const other: SessionStreamEvent = { type: 'message.created', payload: { message_uuid: 'm' } };
    const out: SessionStreamEvent[] = [];
    for await (const event of tapTaskInsights(from([insightEvent('a'), other, insightEvent('b')]), sink)) out.push(event);
    expect(out).toHaveLength(3);
    expect(seen.map((items) => items.map((item) => item.text))).toEqual([['finding a'], ['finding b']]);
  });

  it('passes events through when no panel listens', async () => {
    const out: SessionStreamEvent[] = [];
    for await (const event of tapTaskInsights(from([insightEvent('a')]), { current: undefined })) out.push(event);
    expect(out).toHaveLength(1);
  });
});
