import { describe, expect, it } from 'vitest';
import { documentOf, paragraph } from '../messages/content-document';
import { normalizeLiveMessage } from '../messages/normalize-message';
import { a2aCallSupersedes, mergeA2aCalls, type A2aCall } from './a2a-calls';
import { addCanvasBlock, applyCanvasBlocks, buildCanvasSpec, normalizeCanvasBlockEvent, type CanvasBlockSet } from './canvas';
import { flattenUnsupportedRenderNodes } from './flatten-render-nodes';
import { normalizePlanEvent, planEventMessage } from './plan-events';
import { normalizePreSearchEvent } from './pre-search';
import { mergeTaskInsights, taskInsightItemsOf, taskInsightsOfHistoryPage } from './task-insights';

const blockEvent = (id: string, seq: number, layout: Record<string, number> = { x: 0, y: 0, w: 6, h: 2 }) => ({
  type: 'agent_web_ui_block',
  payload: { message_uuid: 'm1', metadata: { protocol: 'agent-ui@1', seq, data: { id, type: 'status', title: `T${id}`, layout, content: { value: 1 } } } },
});

describe('canvas blocks', () => {
  it('ignores a block not newer than the last; equal seq orders by id', () => {
    let set: CanvasBlockSet | undefined;
    for (const [id, seq] of [['b', 1], ['c', 3], ['a', 2]] as const) set = addCanvasBlock(set, normalizeCanvasBlockEvent(blockEvent(id, seq))!);
    expect(set?.order).toEqual(['b', 'c']);
    const tie = addCanvasBlock(addCanvasBlock(undefined, normalizeCanvasBlockEvent(blockEvent('z', 1))!), normalizeCanvasBlockEvent(blockEvent('a', 2))!);
    expect(tie.order).toEqual(['z', 'a']);
  });
  it.each([
    [{ x: 11, y: 0, w: 4, h: 1 }, { x: 11, w: 1 }],
    [{ x: -2, y: -3, w: 20, h: 0.2 }, { x: 0, y: 0, w: 12, h: 1 }],
  ])('clamps %j', (layout, expected) => {
    const block = normalizeCanvasBlockEvent(blockEvent('a', 1, layout))!.block;
    expect(buildCanvasSpec([block]).elements['agent_block:a']?.props).toMatchObject(expected);
  });
  it('is not applied over a tool call awaiting approval', () => {
    const set = addCanvasBlock(undefined, normalizeCanvasBlockEvent(blockEvent('a', 1))!);
    const approval = documentOf({ type: 'tool_call', toolCallId: 't', title: 't', status: 'pending', approval: { state: 'pending', approvalId: 'x' } });
    expect(applyCanvasBlocks(approval, set)).toBe(approval);
    const applied = applyCanvasBlocks(documentOf(paragraph('text')), set);
    expect(applied.nodes[0]).toMatchObject({ type: 'agent_render', fallback: { nodes: [paragraph('text')] } });
  });
  it('a stored message draws its own canvas', () => {
    const message = normalizeLiveMessage({ type: 'message', payload: { message_uuid: 'm1', sender_id: 'agent:a', content: 'hi', agent_events: [blockEvent('a', 1)] } });
    expect(message?.content.nodes[0]?.type).toBe('agent_render');
  });
});

describe('agent-to-agent calls', () => {
  const call = (status: A2aCall['status'], updatedAt: string): A2aCall => ({ callId: 'c', sourceMessageUuid: 'm', status, target: 't', targetDisplayName: 'T', updatedAt });
  const versions = (status: A2aCall['status'], updatedAt?: string): A2aCall => ({
    callId: 'c',
    sourceMessageUuid: 'm',
    status,
    target: 't',
    targetDisplayName: 'T',
    ...(updatedAt !== undefined ? { updatedAt } : {}),
  });
  const T1 = '2026-01-01T00:00:01Z';
  const T2 = '2026-01-01T00:00:02Z';
  it.each([
    ['a later stage', true, versions('queued', T2), versions('running', T1)],
    ['an earlier stage', false, versions('running', T1), versions('queued', T2)],
    ['a settled status after another settled one, later', true, versions('completed', T1), versions('failed', T2)],
    ['a settled status after another settled one, earlier', false, versions('failed', T2), versions('completed', T1)],
    ['the same status, later', true, versions('running', T1), versions('running', T2)],
    ['the same status, equal time', false, versions('running', T1), versions('running', T1)],
    ['the same status, times not comparable and different', true, versions('running', 'soon'), versions('running', 'later')],
    ['the same status, one time missing', true, versions('running', T1), versions('running')],
    ['the same status, both times missing', false, versions('running'), versions('running')],
    ['the same status, equal unreadable times', false, versions('running', 'soon'), versions('running', 'soon')],
    ['another status of the same stage, times not comparable', false, versions('completed', 'soon'), versions('failed', 'later')],
    ['another status of the same stage, one time missing', false, versions('completed'), versions('refused', T2)],
  ])('%s: replaces %s', (_name, replaces, known, incoming) => {
    expect(a2aCallSupersedes(known, incoming)).toBe(replaces);
    expect(mergeA2aCalls([known], [incoming])).toEqual([replaces ? incoming : known]);
  });

  it('never moves back; the later settled state wins', () => {
    expect(mergeA2aCalls([call('running', '2026-01-01T00:00:01Z')], [call('queued', '2026-01-01T00:00:02Z')])[0]?.status).toBe('running');
    expect(mergeA2aCalls([call('completed', '2026-01-01T00:00:01Z')], [call('failed', '2026-01-01T00:00:02Z')])[0]?.status).toBe('failed');
  });
});

describe('pre-search', () => {
  const event = (index: number) => ({
    type: 'pre_search',
    payload: {
      sender_id: 'a1',
      event_type: 'pre_search',
      metadata: {
        event_uuid: 'e',
        message_uuid: 'm',
        reply_to_message_uuid: 'q',
        tool_call_id: 't',
        schema_version: 'pre-search@1',
        status: 'accepted',
        answer_message_uuid: 'ans',
        tool_call_batch_id: 'tcb_1',
        tool_call_index: index,
        output_source: { answer_message_uuid: 'ans', round: 1, attempt: 1 },
        data: { objective: 'find', evidence: null, execution_steps: [{ tool_name: 'grep', purpose: 'p' }], constraints: null, validation: [], stop_conditions: ['done'] },
      },
    },
  });
  it('links to the output only with a valid batch index; the plan counts either way', () => {
    expect(normalizePreSearchEvent(event(0), 's')).toMatchObject({ authorId: 'agent:a1', toolCallBatchIndex: 0, outputSource: { answerMessageUuid: 'ans' } });
    const unlinked = normalizePreSearchEvent(event(-1), 's');
    expect(unlinked?.objective).toBe('find');
    expect(unlinked?.outputSource).toBeUndefined();
  });
});

describe('plan events', () => {
  it('reads older field types and labels actions by id', () => {
    const plan = normalizePlanEvent({
      type: 'chat:agent_event',
      payload: {
        event_uuid: 'e1',
        reply_to_message_uuid: 'q',
        metadata: { event_type: 'plan_interaction_schema' },
        data: {
          plan_id: 'p',
          interaction_schema: { schema_id: 's', kind: 'form', title: 'Choose', fields: [{ id: 'f', label: 'F', type: 'checkbox' }, { id: 'g', label: 'G', type: 'slider' }], actions: [{ id: 'approve' }, { id: 'approve' }] },
        },
      },
    });
    expect(plan?.kind).toBe('interaction');
    if (plan?.kind !== 'interaction') return;
    expect(plan.payload.interaction_schema.fields.map((field) => field.type)).toEqual(['single_select']);
    expect(plan.payload.interaction_schema.actions).toEqual([{ id: 'approve', label: '确定' }]);
  });
  it('progress of one plan and revision updates a single message', () => {
    const progress = (n: number) =>
      normalizePlanEvent({ type: 'plan_execution_progress', payload: { event_uuid: `e${n}`, reply_to_message_uuid: 'q', metadata: { plan_id: 'p', plan_revision: 2 }, data: { summary: `step ${n}` } } });
    const ids = [1, 2, 3].map((n) => progress(n)?.messageUuid);
    expect(new Set(ids)).toEqual(new Set(['plan-execution-progress:q:p:2']));
    const message = planEventMessage(progress(3)!, 'agent:a');
    expect(message).toMatchObject({ presentation: 'summary', planRuntime: { event_type: 'plan_execution_progress', summary: 'step 3' } });
    expect(message.content.nodes[0]).toMatchObject({ type: 'agent_render' });
  });
});

describe('task insights', () => {
  it('reads items, keys them by message, and lets a later item settle an earlier one', () => {
    const items = taskInsightItemsOf({
      type: 'task_insight',
      payload: { message_uuid: 'm1', timestamp: '2026-01-01T00:00:00Z', metadata: { data: { items: [{ id: 'h1', text: 'disk full?', type: 'hypothesis' }, { id: '', text: 'x' }] } } },
    });
    expect(items).toEqual([
      expect.objectContaining({ key: 'm1:h1:0', type: 'hypothesis', status: 'active', messageRefs: [{ messageUuid: 'm1', role: 'source' }] }),
    ]);
    const settled = taskInsightItemsOf({
      type: 'task_insight',
      payload: { message_uuid: 'm2', metadata: { data: { items: [{ id: 'c1', text: 'confirmed', type: 'conclusion', status: 'resolved', ref_id: 'h1', timestamp: 1_700_000_000 }] } } },
    });
    const merged = mergeTaskInsights(items, settled);
    expect(merged.map((item) => item.status)).toEqual(['resolved', 'resolved']);
    expect(merged[1]?.createdAt.toISOString()).toBe('2023-11-14T22:13:20.000Z');
  });
});

describe('task insights of a history page', () => {
  const insight = (id: string, text: string, extra: Record<string, unknown> = {}) => ({
    type: 'chat:agent_event',
    payload: { event_type: 'task_insight', message_uuid: 'm1', timestamp: '2026-01-01T00:00:00Z', metadata: { data: { items: [{ id, text, ...extra }] } } },
  });
  const call = (status: string, updatedAt: string) => ({
    event_type: 'a2a_call',
    payload: { message_uuid: 'req', metadata: { schema_version: 'a2a-call@1', data: { call_id: 'c1', status, target: 'agent:b', target_display_name: 'B', summary: 'checked', updated_at: updatedAt } } },
  });
  it('gathers the insights and the settled agent calls of every message', () => {
    const page = [
      { message_uuid: 'm1', agent_events: [insight('h1', 'disk full?', { type: 'hypothesis' }), call('running', '2026-01-01T00:00:01Z')] },
      { payload: { message_uuid: 'm2', agent_events: [insight('c1', 'confirmed', { type: 'conclusion', status: 'resolved', ref_id: 'h1' }), call('completed', '2026-01-01T00:00:02Z')] } },
      { message_uuid: 'm3', agent_events: 'not a list' },
      null,
    ];
    const items = taskInsightsOfHistoryPage(page);
    expect(items.map((item) => [item.id, item.type, item.status, item.text])).toEqual([
      ['h1', 'hypothesis', 'resolved', 'disk full?'],
      ['c1', 'conclusion', 'resolved', 'confirmed'],
      ['c1', 'agent_call', 'resolved', 'B · completed · checked'],
    ]);
  });
  it.each([1e20, -1e20, Number.MAX_VALUE, '9e99'])('an item time of %s reads as the event time, never an invalid date', (timestamp) => {
    const [item] = taskInsightsOfHistoryPage([{ agent_events: [insight('x', 'y', { timestamp })] }]);
    expect(item?.createdAt.toISOString()).toBe('2026-01-01T00:00:00.000Z');
  });
});

describe('unsupported render nodes', () => {
  it('become the message text, the node fallback and the texts of the render spec, without repeats', () => {
    const spec = {
      root: 'r',
      elements: {
        r: { type: 'AgentCanvas', props: { title: 'Overview' }, children: ['g'] },
        g: { type: 'AgentGridItem', props: { x: 0 }, children: ['i'] },
        i: { type: 'FancyWidget', props: { id: 'w', text: 'Disk full' }, children: [] },
      },
      state: {},
      version: '1.0' as const,
    };
    const document = documentOf({ type: 'agent_render', schema: 'json-render', version: '1.0', spec, fallback: documentOf(paragraph('Disk full')) });
    const flat = flattenUnsupportedRenderNodes(document, documentOf(paragraph('Summary')));
    expect(flat.nodes).toEqual([paragraph('Summary'), paragraph('Disk full'), paragraph('Overview')]);
  });
  it('leaves a supported plan card alone', () => {
    const spec = { root: 'p', elements: { p: { type: 'AgentPlanCard', props: {}, children: [] } }, state: {}, version: '1.0' as const };
    const document = documentOf({ type: 'agent_render', schema: 'json-render', version: '1.0', spec });
    expect(flattenUnsupportedRenderNodes(document)).toBe(document);
  });
});

describe('plan state of stored messages', () => {
  it('a stored message shows the latest plan state of its own agent events', () => {
    const planEvent = (type: string, summary: string) => ({ type, payload: { message_uuid: 'm1', metadata: { plan_id: 'p' }, data: { summary } } });
    const message = normalizeLiveMessage({
      type: 'message',
      payload: { message_uuid: 'm1', sender_id: 'agent:a', content: 'plan', agent_events: [planEvent('plan_blocked', 'blocked'), planEvent('plan_update', 'ignored')] },
    });
    expect(message?.planRuntime).toMatchObject({ event_type: 'plan_blocked', summary: 'blocked' });
  });
});
