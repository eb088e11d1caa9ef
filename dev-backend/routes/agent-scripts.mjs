// Scripted agent activity for a session: tool calls (with or without an approval), plan events
// and runtime results, written to the session's stream as the service would send them. Tests and
// the demo drive it; the user's answers (approvals, plan decisions) arrive as ordinary messages.
//
// POST /__test/sessions/:session_uuid/agent-script {kind, ...options}
//   kind "tool":      {tool_name, command, output, status ("running"|"completed"|"failed"), tool_call_id}
//   kind "approval":  {tool_name, command, approval_id, reason, tool_call_id, scope_kind} (a call waiting for approval)
//   kind "decision":  {approval_id, tool_call_id, tool_name, decision ("approved"|"rejected"), output}
//   kind "plan":      {event_type ("plan_interaction_schema"|"plan_final"|"plan_completed"|...), plan_id, plan_revision, data}
//   kind "result":    {stop_reason, severity, summary, can_continue, error}
//   kind "card":      {element_type, props, content} (a formal agent message whose render document holds one card)
//   kind "report":    {source, markdown, message_uuid, envelope (fields merged over the envelope, to send a faulty one)}
// Common: sender_id (default "agent:agent-loopback"), reply_to (the request message uuid).
import { randomUUID } from 'node:crypto';
import { readJson, sendJson } from '../server.mjs';
import { appendSessionEvents } from './sessions.mjs';

const AGENT = 'agent:agent-loopback';

function toolEvent(options, metadata, content) {
  return {
    type: 'chat:agent_tool_call',
    payload: {
      sender_id: options.sender_id ?? AGENT,
      created_at: new Date().toISOString(),
      ...(content !== undefined ? { content } : {}),
      metadata: {
        tool_call_id: options.tool_call_id ?? `call-${randomUUID()}`,
        tool_name: options.tool_name ?? 'bash',
        ...(options.reply_to ? { reply_to_message_uuid: options.reply_to } : {}),
        ...metadata,
      },
    },
  };
}

// A static report the demo agent attaches to an answer: a capacity card, with its Markdown twin.
const SAMPLE_REPORT = [
  'root = Card([header, summary, hosts, trend], [{title: "Capacity runbook", sourceName: "Ops wiki", url: "https://example.com/runbook"}])',
  'header = CardHeader("Weekly capacity", "Cluster east-1")',
  'summary = TextContent("CPU stayed **below 70%** all week; memory rose after the Tuesday deploy.")',
  'hosts = Table([Col("Host", ["db-1", "db-2", "cache-1"]), Col("CPU %", [62, 48, 31])])',
  'trend = LineChart(["2026-03-01", "2026-03-02", "2026-03-03"], [Series("cpu", [55, 61, 62])])',
].join('\n');
const SAMPLE_MARKDOWN = '## Weekly capacity\n\nCPU stayed **below 70%** all week; memory rose after the Tuesday deploy.\n\n| Host | CPU % |\n| --- | --- |\n| db-1 | 62 |\n| db-2 | 48 |\n| cache-1 | 31 |';

export const SCRIPTS = {
  report: (options) => [
    {
      type: 'chat:agent',
      payload: {
        message_uuid: options.message_uuid ?? `report-${randomUUID()}`,
        sender_id: options.sender_id ?? AGENT,
        created_at: new Date().toISOString(),
        content: options.markdown ?? SAMPLE_MARKDOWN,
        ...(options.reply_to ? { reply_to_uuid: options.reply_to } : {}),
        metadata: {
          format: 'markdown',
          ui_report: {
            schema_version: 'vorn-ui-report@1',
            format: 'openui-lang',
            library_id: 'vorn-report',
            library_version: '1',
            source: options.source ?? SAMPLE_REPORT,
            ...(options.envelope ?? {}),
          },
        },
      },
    },
  ],
  tool: (options) => [
    toolEvent(options, { status: options.status ?? 'completed', tool_call_content: options.command ?? 'ls -la /var/log' }, options.output ?? 'total 8\n-rw-r--r-- 1 root root 120 syslog'),
  ],
  approval: (options) => [
    toolEvent(options, {
      status: 'waiting_approval',
      tool_event_kind: 'approval_request',
      approval_id: options.approval_id ?? `approval-${randomUUID()}`,
      requested_by: options.sender_id ?? AGENT,
      tool_call_content: options.command ?? 'systemctl restart checkout',
      tool_approval_reason: options.reason ?? 'Restarting a service interrupts its requests for a few seconds.',
      ...(options.scope_kind ? { tool_metadata: { approval_scope: { kind: options.scope_kind } } } : {}),
    }),
  ],
  decision: (options) => [
    toolEvent(options, {
      status: options.decision === 'rejected' ? 'rejected' : 'approved',
      tool_event_kind: 'approval_decision',
      approval_id: options.approval_id,
      approved_by: options.approved_by ?? 'user:loopback-user',
    }),
    ...(options.decision === 'rejected' ? [] : [toolEvent(options, { status: 'completed', tool_call_content: options.command ?? 'systemctl restart checkout' }, options.output ?? 'checkout.service restarted')]),
  ],
  plan: (options) => [
    {
      type: 'chat:agent_event',
      payload: {
        event_type: options.event_type,
        event_uuid: `plan-evt-${randomUUID()}`,
        message_uuid: options.message_uuid ?? `plan-msg-${randomUUID()}`,
        sender_id: options.sender_id ?? AGENT,
        created_at: new Date().toISOString(),
        ...(options.reply_to ? { reply_to_message_uuid: options.reply_to } : {}),
        metadata: { event_type: options.event_type, plan_id: options.plan_id, plan_revision: options.plan_revision ?? 1, ...(options.plan_state ? { plan_state: options.plan_state } : {}) },
        data: { plan_id: options.plan_id, plan_revision: options.plan_revision ?? 1, ...(options.data ?? {}) },
      },
    },
  ],
  card: (options) => {
    const root = options.root ?? 'agent_card';
    return [
      {
        type: 'chat:agent',
        payload: {
          message_uuid: options.message_uuid ?? `card-${randomUUID()}`,
          sender_id: options.sender_id ?? AGENT,
          created_at: new Date().toISOString(),
          content: options.content ?? '',
          ...(options.reply_to ? { reply_to_uuid: options.reply_to } : {}),
          render_document: {
            type: 'doc',
            nodes: [{ type: 'agent_render', schema: 'json-render', version: '1.0', spec: { root, elements: { [root]: { type: options.element_type, props: options.props ?? {}, children: [] } }, state: {}, version: '1.0' } }],
          },
        },
      },
    ];
  },
  result: (options) => {
    const uuid = options.message_uuid ?? `result-${randomUUID()}`;
    return [
      {
        type: 'chat:agent_event',
        payload: {
          event_type: 'agent_runtime_result',
          message_uuid: uuid,
          sender_id: options.sender_id ?? AGENT,
          created_at: new Date().toISOString(),
          ...(options.reply_to ? { reply_to_message_uuid: options.reply_to } : {}),
          metadata: {
            contract_version: 'agent_runtime_result.v2',
            data: {
              stop_reason: options.stop_reason ?? 'tool_same_action_limit',
              ...(options.severity ? { severity: options.severity } : {}),
              summary: options.summary ?? 'The agent repeated the same tool action and stopped.',
              can_continue: options.can_continue ?? true,
              ...(options.error ? { error: options.error } : {}),
            },
          },
        },
      },
    ];
  },
};

export function register(app) {
  app.post('/__test/sessions/:session_uuid/agent-script', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    const script = SCRIPTS[body.kind];
    if (!script) return sendJson(res, 400, { error: `unknown kind: ${String(body.kind)}` });
    const events = script(body);
    const last = appendSessionEvents(app, params.session_uuid, events);
    sendJson(res, 200, { last_sequence: last, events: events.length });
  });
}
