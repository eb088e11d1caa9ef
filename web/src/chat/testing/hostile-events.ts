// Hostile stream events for the engine's fuzz tests: realistic events of every type the
// session stream carries, then broken at random places with the values a faulty or hostile
// backend can send (wrong types, missing fields, huge or deeply nested values, prototype keys,
// NaN, infinities and numbers far out of range). Deterministic for a given seed.
import { seededRandom } from './seeded-random';

type Random = () => number;

const REQ = 'req-fuzz';
const SESSION = 's-fuzz';

/** A value nested `depth` levels deep, built without recursion. */
export function deepValue(depth: number, asArray: boolean): unknown {
  let value: unknown = 'bottom';
  for (let i = 0; i < depth; i += 1) value = asArray ? [value] : { type: 'doc', nodes: [value], spec: value };
  return value;
}

/** An object whose own keys name prototype members, as `JSON.parse` produces them. */
export function prototypeKeys(): Record<string, unknown> {
  return JSON.parse('{"__proto__":{"polluted":true,"type":"doc"},"constructor":{"prototype":{"x":1}},"toString":"x","valueOf":7,"hasOwnProperty":null}') as Record<string, unknown>;
}

function hostileValue(random: Random): unknown {
  const pick = Math.floor(random() * 24);
  switch (pick) {
    case 0: return null;
    case 1: return undefined;
    case 2: return Number.NaN;
    case 3: return Number.POSITIVE_INFINITY;
    case 4: return Number.NEGATIVE_INFINITY;
    case 5: return 1e300;
    case 6: return -8.64e15 - 1;
    case 7: return Number.MAX_SAFE_INTEGER + 2;
    case 8: return -1;
    case 9: return 0;
    case 10: return '';
    case 11: return '   ';
    case 12: return 'x'.repeat(200_000);
    case 13: return [];
    case 14: return {};
    case 15: return deepValue(20_000, random() < 0.5);
    case 16: return prototypeKeys();
    case 17: return [null, 1, 'a', {}, []];
    case 18: return true;
    case 19: return '{"stop_reason":"max_messages","summary":7}';
    case 20: return 'constructor';
    case 21: return '__proto__';
    case 22: return 8.64e15 + 1;
    default: return 'mock_value';
  }
}

const renderDocument = () => ({
  type: 'doc',
  nodes: [
    { type: 'paragraph', text: 'hello' },
    { type: 'agent_render', schema: 'json-render', version: '1.0', spec: { root: 'r', elements: { r: { type: 'AgentCanvas', props: { title: 'T' }, children: ['c'] }, c: { type: 'AgentNoteBlock', props: { id: 'n', text: 'note' }, children: [] } }, state: {}, version: '1.0' }, fallback: { type: 'doc', nodes: [{ type: 'markdown', text: 'fb' }] } },
    { type: 'agent_render', schema: 'json-render', version: '1.0' },
    { type: 'tool_call', toolCallId: 't', title: 'x', status: 'completed', approval: { state: 'pending', approvalId: 'a' } },
    { type: 'code', code: '1', language: 'json' },
    { type: 'list', items: ['a', 'b'] },
    { type: 'steps', steps: [{ title: 's' }] },
    { type: 'meta', entries: [{ label: 'l', value: 'v' }] },
  ],
});

const outputMetadata = (kind: string, seq: number) => ({
  schema_version: 'agent-output-stream@1',
  answer_message_uuid: 'ans-fuzz',
  reply_to_message_uuid: REQ,
  reply_run_id: 'run-fuzz',
  round: 1,
  attempt: 1,
  stream_seq: seq,
  phase: 'final_answer',
  kind,
});

/** One well-formed event of each kind the engine reads. */
export function eventTemplates(): Record<string, unknown>[] {
  const agent = 'agent:a-fuzz';
  const time = '2026-01-01T00:00:00Z';
  return [
    { type: 'chat:agent', payload: { message_uuid: 'm1', sender_id: agent, content: 'answer', reply_to_uuid: REQ, render_document: renderDocument(), creator_info: { name: 'A', kind: 'agent' }, metadata: { reply_run_id: 'run-fuzz', attachments: [{ kind: 'internal_asset', asset_uuid: 'x', type: 'image', name: 'n' }], entities: [{ type: 'mention', target_id: 'a', target_kind: 'agent', start_utf16: 0, end_utf16: 2 }] }, agent_events: [{ type: 'agent_web_ui_block', payload: { message_uuid: 'm1', metadata: { protocol: 'agent-ui@1', seq: 1, data: { id: 'b', type: 'note', title: 't', layout: { x: 0, y: 0, w: 4, h: 2 }, content: { text: 'c' } } } } }, { event_type: 'a2a_call', payload: { message_uuid: REQ, metadata: { schema_version: 'a2a-call@1', data: { call_id: 'c1', status: 'running', target: 'agent:b', updated_at: time } } } }] } },
    { type: 'message', payload: { message_uuid: 'm4', sender_id: agent, content: '{"a":[1,2]}', render_document: { type: 'doc', nodes: [{ type: 'openui_report', report: {}, markdown: 'm' }] } } },
    { type: 'message', payload: { message_uuid: 'm5', sender_id: agent, content: 'with a canvas', agent_events: [{ type: 'agent_web_ui_block', payload: { message_uuid: 'm5', metadata: { protocol: 'agent-ui@1', seq: 1, data: { id: 'b', type: 'metrics', title: 't', layout: { x: 0, y: 0, w: 4, h: 2 }, content: { value: 'v' } } } } }] } },
    { type: 'message.created', payload: { message: { message_uuid: 'm2', sender_id: 'user:u', content: 'question', created_at: time, metadata: { ui_report: { schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source: 'x' } } } } },
    { type: 'session_summary', payload: { event_uuid: 'e-sum', sender_id: agent, reply_to_uuid: REQ, metadata: { status: 'completed', data: { summary: '{"title":"done","completed_items":["a",{"title":"b"}]}' } } } },
    { type: 'chat:agent_thinking', payload: { sender_id: agent, content: 'thinking', metadata: { reply_to_message_uuid: REQ, final: false, render_document: renderDocument() }, render_document: renderDocument() } },
    { type: 'chat:agent_thinking', payload: { session_uuid: SESSION, sender_id: agent, content: 'th', metadata: outputMetadata('thinking', 1) } },
    { type: 'chat:agent_delta', payload: { session_uuid: SESSION, sender_id: agent, content: 'piece', metadata: outputMetadata('content', 2) } },
    { type: 'chat:agent_stream_control', payload: { session_uuid: SESSION, sender_id: agent, content: 'snap', metadata: { ...outputMetadata('content', 3), operation: 'replace_snapshot', output_snapshot: { rounds: [{ round: 1, attempt: 1, stream_seq: 3, phase: 'final_answer', content: 'snap', thinking_content: '' }] } } } },
    { type: 'chat:agent_tool_call', payload: { sender_id: agent, content: 'out', metadata: { tool_call_id: 't1', tool_name: 'update_agent_config', status: 'pending', tool_event_kind: 'approval_request', approval_id: 'ap', reply_to_message_uuid: REQ, operation_kind: 'agent_config_update', config_status: 'validated', restart_required: false, config_diff: { LOG_LEVEL: { before: { display: 'info', secret: false }, after: { display: 'debug', secret: false } } }, tool_metadata: '{"approval_required":"yes"}', output_source: { answer_message_uuid: 'ans-fuzz', round: 1, attempt: 1 }, tool_call_batch_id: 'tcb_1', tool_call_count: 2, tool_call_index: 0 } } },
    { type: 'chat:agent_tool_call', payload: { sender_id: agent, content: 'x', metadata: { tool_call_id: 't2', tool_name: 'get_agent_config', status: 'completed', reply_to_message_uuid: REQ, config_read_snapshot: { schema_version: 'agent-config-read@2', file_hash: 'a'.repeat(64), values: { LOG_LEVEL: { active: { display: 'info', secret: false }, persisted: { display: 'info', secret: false }, source: 'file', pending_activation: false, activation_mode: 'immediate_when_changed_alone' } } } } } },
    { type: 'control:cancel_result', payload: { message_uuid: REQ, metadata: { cancel_status: 'cancelled', target_message_uuid: REQ } } },
    { type: 'agent_web_ui_block', payload: { message_uuid: 'm1', metadata: { protocol: 'agent-ui@1', seq: 2, data: { id: 'b2', type: 'chart', title: 't', layout: { x: 11, y: 0, w: 4, h: 2 }, content: { series: [1, 2] } } } } },
    { type: 'chat:agent_event', payload: { event_type: 'task_insight', message_uuid: 'm1', timestamp: time, metadata: { data: { items: [{ id: 'i1', text: 'finding', type: 'evidence', timestamp: 1_767_225_600, message_refs: [{ message_uuid: 'm1', role: 'source' }] }, { id: 'i2', text: 'x', ref_id: 'i1', status: 'resolved' }] } } } },
    { type: 'chat:agent_event', payload: { event_type: 'pre_search', sender_id: 'a-fuzz', metadata: { event_uuid: 'ps', message_uuid: 'm1', reply_to_message_uuid: REQ, tool_call_id: 't', schema_version: 'pre-search@1', status: 'accepted', data: { objective: 'o', evidence: [{ tool_call_id: 't', tool_name: 'grep' }], execution_steps: null, constraints: ['c'], validation: null, stop_conditions: [] } } } },
    { type: 'agent_runtime_result', payload: { message_uuid: 'm3', event_uuid: 'e-res', sender_id: agent, reply_to_message_uuid: REQ, metadata: { contract_version: 'agent_runtime_result.v1', data: { title: 'r', severity: 'warn', blocker_items: ['b'] } } } },
    { type: 'agent_runtime_progress', payload: { event_uuid: 'e-retry', reply_run_id: 'run-fuzz', reply_to_message_uuid: REQ, sender_id: agent, sequence: 4, metadata: { schema_version: 'agent-runtime-progress@1', status: 'retrying', data: { status: 'retrying', retry_attempt: 1, max_retries: 3, reason: 'llm_timeout' } } } },
    { type: 'agent_config_activation', payload: { event_type: 'agent_config_activation', sender_id: agent, metadata: { schema_version: 'agent-config-activation@1', reply_to_message_uuid: REQ, data: { status: 'applied', operation_id: 'op', keys: ['LOG_LEVEL'] } } } },
    { type: 'agent_upgrade_succeeded', payload: { event_type: 'agent_upgrade_succeeded', event_uuid: 'e-up', sender_id: agent, timestamp: time, metadata: { schema_version: 'agent-upgrade@1', data: { status: 'succeeded', attempt_id: 'at', desired_version: '2', agent_uuid: 'a-fuzz' } } } },
    { type: 'agent_connection_ready', payload: { event_type: 'agent_connection_ready', event_uuid: 'e-ready', sender_id: agent, metadata: { schema_version: 'agent-connection@1', data: { agent_uuid: 'a-fuzz', connection_id: 'c', occurred_at: time } } } },
    { type: 'history_compaction', payload: { event_uuid: 'e-hc', reply_to_message_uuid: REQ, metadata: { schema_version: 'history-compaction-event@2', status: 'started', data: { reason: 'size' } } } },
    { type: 'reply_run', payload: { event_type: 'reply_run', timestamp: 1_767_225_600, reply_run: { reply_run_id: 'run-fuzz', request_message_uuid: REQ, target_agent_uuid: 'a-fuzz', status: 'running', revision: 1, created_at: time, queued_at: time, updated_at: time, started_at: time } } },
    { event_type: 'subagent_lifecycle', payload: { timestamp: time, metadata: { schema_version: 'subagent-lifecycle@2', reply_to_message_uuid: REQ, data: { subagent_id: 'sa', status: 'running', attempt_id: 'at', started_at: time } } } },
    { event_type: 'subagent_progress', payload: { metadata: { schema_version: 'subagent-progress@1', data: { subagent_id: 'sa', progress_id: 'p', authority_status: 'unverified', summary: 's', parent_message_uuid: REQ } } } },
    { type: 'plan_interaction_schema', payload: { reply_to_message_uuid: REQ, message_uuid: 'm-plan', metadata: { event_type: 'plan_interaction_schema' }, data: { plan_id: 'p1', plan_revision: 2, interaction_schema: { schema_id: 'sc', kind: 'form', title: 't', description: 'd', fields: [{ id: 'f', label: 'l', type: 'checkbox', description: 'd', value: 'v', custom_input: { enabled: true, label: 'l' }, options: [{ id: 'o', label: 'O', description: 'd' }] }], actions: [{ id: 'approve', style: 'primary', accepts_text: false }] } } } },
    { type: 'plan_execution_progress', payload: { event_uuid: 'e-progress', reply_to_message_uuid: REQ, metadata: { event_type: 'plan_execution_progress' }, data: { plan_id: 'p1', plan_revision: 2, steps: [{ id: 's', title: 'step', status: 'done' }] } } },
    { type: 'plan_final', payload: { reply_to_message_uuid: REQ, message_uuid: 'm-final', metadata: { event_type: 'plan_final' }, data: { plan_id: 'p1', content: 'final' } } },
    { type: 'message.updated', payload: { message_uuid: 'echo', sender_id: 'user:u', content: 'ok', metadata: { plan_interaction_action: 'approve', plan_id: 'p1', interaction_schema_id: 'sc', plan_revision: 2 } } },
    { type: 'heartbeat' },
  ];
}

function pathsOf(root: unknown, random: Random): (string | number)[][] {
  const paths: (string | number)[][] = [];
  const walk = (value: unknown, path: (string | number)[]) => {
    if (path.length > 0) paths.push(path);
    if (path.length > 8 || value === null || typeof value !== 'object') return;
    for (const [key, child] of Object.entries(value)) if (random() < 0.9) walk(child, [...path, Array.isArray(value) ? Number(key) : key]);
  };
  walk(root, []);
  return paths;
}

function setAt(root: Record<string, unknown>, path: (string | number)[], replace: (old: unknown) => unknown): void {
  let holder: Record<string | number, unknown> = root;
  for (const key of path.slice(0, -1)) {
    const next = holder[key];
    if (next === null || typeof next !== 'object') return;
    holder = next as Record<string | number, unknown>;
  }
  const last = path[path.length - 1] as string | number;
  const value = replace(holder[last]);
  if (value === undefined && !Array.isArray(holder)) delete holder[last];
  else Object.defineProperty(holder, last, { value, enumerable: true, writable: true, configurable: true });
}

/** `count` events built from the templates, each broken in one to four places. */
export function hostileEvents(seed: number, count: number): Record<string, unknown>[] {
  const random = seededRandom(seed);
  const templates = eventTemplates();
  const out: Record<string, unknown>[] = [];
  for (let i = 0; i < count; i += 1) {
    const template = templates[Math.floor(random() * templates.length)] as Record<string, unknown>;
    const event = structuredClone(template);
    const mutations = 1 + Math.floor(random() * 4);
    for (let m = 0; m < mutations; m += 1) {
      const paths = pathsOf(event, random);
      const path = paths[Math.floor(random() * paths.length)];
      if (!path) continue;
      const roll = random();
      if (roll < 0.15) setAt(event, path, () => undefined);
      else if (roll < 0.25) setAt(event, path, (old) => (old !== null && typeof old === 'object' ? Object.assign(prototypeKeys(), old) : old));
      else setAt(event, path, () => hostileValue(random));
    }
    if (random() < 0.3) event.sequence = hostileValue(random);
    out.push(event);
  }
  return out;
}

/** Every template once per place in it, with a value nested `depth` levels deep in that place. */
export function deepValueEvents(depth: number): Record<string, unknown>[] {
  const out: Record<string, unknown>[] = [];
  for (const template of eventTemplates()) {
    for (const [index, path] of pathsOf(template, () => 0).entries()) {
      const event = structuredClone(template);
      setAt(event, path, () => deepValue(depth, index % 2 === 0));
      out.push(event);
    }
  }
  return out;
}

/** Names a table lookup must never mistake for an entry of its own. */
export const PROTOTYPE_NAMES = ['constructor', 'toString', '__proto__', 'hasOwnProperty', 'valueOf'] as const;

/** Every template once per string in it and per prototype member name put in that string's place. */
export function prototypeNameEvents(): Record<string, unknown>[] {
  const out: Record<string, unknown>[] = [];
  for (const template of eventTemplates()) {
    const strings = pathsOf(template, () => 0).filter((path) => {
      let value: unknown = template;
      for (const key of path) value = (value as Record<string | number, unknown>)[key];
      return typeof value === 'string';
    });
    for (const path of strings) {
      for (const name of PROTOTYPE_NAMES) {
        const event = structuredClone(template);
        setAt(event, path, () => name);
        out.push(event);
      }
    }
  }
  return out;
}
