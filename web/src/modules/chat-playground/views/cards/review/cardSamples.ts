import { buildCanvasSpec, singleElementNode, type AgentRenderNode, type ToolCallNode } from '../../../../../chat';
import { SAMPLE_CANVAS_BLOCKS } from '../../../model/canvas/canvasSamples';
import { sampleInputRequest, sampleInteraction, samplePlan, sampleStep } from '../../../model/plan/planFixtures';

// Cards in each of their states, with the data an observability agent would send. Review page only.

const call = (id: string, partial: Partial<ToolCallNode>): ToolCallNode => ({ type: 'tool_call', toolCallId: id, title: '', status: 'completed', ...partial });

export const SAMPLE_TOOL_CALLS: readonly ToolCallNode[] = [
  call('t-active', { toolName: 'grep', command: 'grep(timeout )', status: 'active' }),
  call('t-completed', { toolName: 'bash', command: 'kubectl get pods -n checkout', output: 'NAME                 READY   STATUS\ncheckout-7d9f        1/1     Running\ncheckout-a1b2        0/1     CrashLoopBackOff' }),
  call('t-secret', { toolName: 'bash', command: 'curl -s https://status.example.com/api', output: 'HTTP/1.1 200 OK\nSet-Cookie: session=4f1c9a\n{"status":"degraded"}' }),
  call('t-failed', {
    toolName: 'browser_act',
    status: 'failed',
    command: 'browser_act(click #submit)',
    output: JSON.stringify({ schema_version: 'browser-tool-result@1', status: 'error', tool: 'browser_act', error: { code: 'stale_browser_ref' } }),
  }),
  call('t-cancelled', { toolName: 'read_file', command: 'read_file(/var/log/checkout.log)', status: 'cancelled' }),
  call('t-repair', { toolName: 'edit_file', title: 'edit_file', status: 'repair_required' }),
  call('t-long', { toolName: 'read_file', command: 'read_file(/etc/checkout/config.yaml)', output: Array.from({ length: 30 }, (_, i) => `line ${i + 1}: retries: ${i % 3}`).join('\n') }),
];

export const SAMPLE_APPROVALS: readonly ToolCallNode[] = [
  call('a-pending', {
    toolName: 'bash',
    status: 'pending',
    command: 'systemctl restart checkout',
    approval: { state: 'pending', approvalId: 'approval-sample', reason: 'Restarting the service interrupts its requests for a few seconds.', requestedBy: 'agent:ops', availableActions: ['approve', 'approve_for_1h', 'reject'], autoApproveTtlSeconds: 3600 },
  }),
  call('a-approved', { toolName: 'bash', command: 'systemctl reload nginx', approval: { state: 'approved', approvalId: 'a2', resolvedBy: 'user:alice', resolvedByInfo: { kind: 'user', uuid: 'alice', name: 'Alice' } } }),
  call('a-1h', { toolName: 'bash', command: 'df -h', approval: { state: 'approved_for_1h', approvalId: 'a3' } }),
  call('a-rejected', { toolName: 'bash', status: 'cancelled', command: 'rm -rf /var/cache/checkout', approval: { state: 'rejected', approvalId: 'a4', resolvedBy: 'user:bob' } }),
  call('a-expired', { toolName: 'bash', status: 'cancelled', command: 'reboot', approval: { state: 'expired', approvalId: 'a5' } }),
  call('a-canceled', { toolName: 'bash', status: 'cancelled', command: 'iptables -L', approval: { state: 'canceled', approvalId: 'a6' } }),
  call('a-incomplete', { toolName: 'bash', status: 'pending', command: 'psql -c "select 1"', approval: { state: 'incomplete' } }),
  call('a-browser', { toolName: 'browser_open', status: 'pending', command: 'browser_open(https://grafana.example.com)', approval: { state: 'pending', approvalId: 'a7', scopeKind: 'browser_full_control' } }),
];

const updateSnapshot = (actorId: string, status?: 'validated' | 'applied'): ToolCallNode['agentConfig'] => ({
  kind: 'update',
  changes: [{ key: 'LOG_LEVEL', before: { display: 'info', secret: false }, after: { display: 'debug', secret: false } }],
  confirmable: status === 'validated',
  ...(status ? { status } : {}),
  actorId,
  restartRequired: false,
  warnings: [],
  risks: [],
});

export const SAMPLE_CONFIG_CALLS: readonly ToolCallNode[] = [
  call('c-read', {
    toolName: 'get_agent_config',
    agentConfig: {
      kind: 'read',
      entries: [
        { key: 'LOG_LEVEL', active: { display: 'info', secret: false }, persisted: { display: 'debug', secret: false }, source: 'file', pendingActivation: true, activationMode: 'immediate_when_changed_alone' },
        { key: 'AGENT_WEB_SEARCH_DEFAULT_LIMIT', active: { display: '5', secret: false }, persisted: { display: '5', secret: false }, source: 'default', pendingActivation: false, activationMode: 'automatic_restart_when_idle' },
        { key: 'AGENT_UPDATE_BASE_URL', active: { display: '', secret: true, fingerprint: '3f9a0c1d2e4b' }, persisted: { display: '', secret: true }, source: 'file', pendingActivation: false, activationMode: 'automatic_restart_when_idle' },
      ],
    },
  }),
  call('c-update', { toolName: 'update_agent_config', status: 'pending', agentConfig: updateSnapshot('user:review', 'validated'), approval: { state: 'pending', approvalId: 'cfg-1' } }),
  call('c-update-other', { toolName: 'update_agent_config', status: 'pending', agentConfig: updateSnapshot('user:someone-else', 'validated'), approval: { state: 'pending', approvalId: 'cfg-2' } }),
  call('c-live', { toolName: 'update_agent_config', agentConfig: updateSnapshot('user:review', 'applied'), approval: { state: 'approved', approvalId: 'cfg-3' } }),
];

const node = (root: string, type: string, props: Record<string, unknown>): AgentRenderNode => singleElementNode(root, type, props);
const result = (data: Record<string, unknown>, extra: Record<string, unknown> = {}) => ({ contract_version: 'agent_runtime_result.v2', message_uuid: `result-${String(data.stop_reason)}`, data, ...data, ...extra });

export const SAMPLE_RESULTS: readonly AgentRenderNode[] = [
  node('r1', 'AgentRuntimeResultCard', { result: result({ stop_reason: 'tool_same_action_limit', summary: 'The agent ran the same query three times.', can_continue: true }), canContinueFromStream: true }),
  node('r2', 'AgentRuntimeResultCard', {
    result: result({
      stop_reason: 'llm_upstream_error',
      error: { trace_id: 'trace-7f3a9c', kind: 'upstream', provider_status: 502, message: 'Bad gateway from the model provider', retryable: true, retry_after_ms: 2000 },
    }),
  }),
  node('r3', 'AgentRuntimeResultCard', { result: result({ stop_reason: 'TOTAL_CREDIT_LIMIT_REACHED' }) }),
  node('r4', 'AgentRuntimeResultCard', {
    result: result({ stop_reason: 'AUTH_INVALID', error: { message: 'upstream rejected Authorization: Bearer abc.def.ghi', provider_message: 'invalid key' } }),
  }),
];

export const SAMPLE_PLAN_CARDS: readonly AgentRenderNode[] = [
  node('p1', 'AgentPlanCard', { plan: samplePlan({ status: 'approved', run_status: 'executing' }) }),
  node('p2', 'AgentPlanApprovalCard', { plan: samplePlan({ plan_id: 'plan-review' }) }),
  node('p3', 'AgentPlanFinalCard', {
    plan: { event_type: 'plan_final', plan_id: 'plan-final', plan_revision: 2, title: 'Roll back deploy 412', summary: 'Roll back, then watch latency for ten minutes.', content: 'Roll back the deploy.\n\nWatch p95 latency.', steps: [{ id: 's1', title: 'Roll back', status: 'pending' }] },
  }),
  node('p4', 'AgentPlanStatusCard', { plan: { event_type: 'plan_execution_progress', plan_id: 'plan-1', summary: 'Step 2 of 3 running', steps: [{ id: 's1', title: 'Roll back', status: 'completed' }, { id: 's2', title: 'Watch latency', status: 'in_progress' }] } }),
  node('p5', 'AgentPlanStatusCard', { plan: { event_type: 'plan_completed', plan_id: 'plan-done', content: '**Done.** Latency is back to 210 ms.' } }),
  node('p6', 'AgentPlanInteractionCard', {
    interaction: sampleInteraction([
      { id: 'scope', label: 'Which services?', type: 'multi_select', options: [{ id: 'checkout', label: 'checkout' }, { id: 'payment', label: 'payment' }] },
      { id: 'window', label: 'Maintenance window', type: 'text', placeholder: 'e.g. 22:00–23:00', required: true },
    ]),
  }),
  node('p7', 'AgentPlanInputCard', { request: sampleInputRequest() }),
  node('p8', 'AgentPlanInputStateCard', { inputState: { protocol: 'plan-input-state@1', run_id: 'run-1', status: 'collecting', required_question_ids: ['q1', 'q2'], answered_question_ids: ['q1'], answers: [], decision_summary: 'standard' } }),
  node('p9', 'AgentPlanStepCard', { step: sampleStep({ allowed_actions: ['continue', 'skip', 'pause', 'revise', 'cancel'], text: 'Roll back deploy 412 on the checkout cluster.' }) }),
];

export const SAMPLE_CANVAS_SPEC = buildCanvasSpec(SAMPLE_CANVAS_BLOCKS, { title: 'Checkout latency' });

// Hostile agent text in every card field that shows text: none of it may become markup or run.
const XSS = '<img src=x onerror="window.__xss && window.__xss(\'card\')"><script>window.__xss && window.__xss(\'script\')</script>';

export const HOSTILE_TOOL_CALLS: readonly ToolCallNode[] = [
  call('x-tool', { toolName: XSS, title: XSS, command: `echo ${XSS}`, output: `${XSS}\njavascript:alert(1)`, status: 'failed' }),
  call('x-approval', { toolName: 'bash', status: 'pending', command: XSS, approval: { state: 'pending', approvalId: 'x-ap', reason: XSS, requestedBy: XSS } }),
];

export const HOSTILE_CARDS: readonly AgentRenderNode[] = [
  node('x1', 'AgentPlanCard', { plan: samplePlan({ plan_id: 'x-plan', title: XSS, summary: XSS, sections: [{ id: 's', title: XSS, items: [{ id: 'i', text: XSS, message: XSS }] }], assumptions: [XSS] }) }),
  node('x2', 'AgentPlanStatusCard', { plan: { event_type: 'plan_completed', plan_id: 'x-done', content: `${XSS}\n\n[link](javascript:window.__xss('link'))`, summary: XSS } }),
  node('x3', 'AgentRuntimeResultCard', { result: result({ stop_reason: XSS, summary: XSS, error: { trace_id: XSS, message: XSS, kind: XSS } }) }),
  node('x4', 'AgentPlanInputCard', { request: sampleInputRequest({ request_id: 'x-req' }, { header: XSS, question: XSS, options: [{ id: 'a', label: XSS, description: XSS }, { id: 'b', label: 'B', description: XSS }], recommended_option_id: 'a' }) }),
];

export const HOSTILE_CANVAS_SPEC = buildCanvasSpec(
  [
    { id: 'x-link', type: 'platform_link', title: XSS, layout: { x: 0, y: 0, w: 6, h: 1 }, content: { url: 'javascript:window.__xss("canvas")', label: XSS } },
    { id: 'x-note', type: 'note', title: XSS, layout: { x: 6, y: 0, w: 6, h: 1 }, content: { text: XSS } },
    { id: 'x-table', type: 'table', title: XSS, layout: { x: 0, y: 1, w: 12, h: 1 }, content: { columns: [XSS], rows: [[XSS]] } },
  ],
  { title: XSS },
);
