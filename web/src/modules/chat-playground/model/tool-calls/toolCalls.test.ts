import { describe, expect, it } from 'vitest';

import type { ToolApproval, ToolCallNode } from '../../../../chat';
import { offeredApprovalActions, mayActOnApproval } from './approvalOffer';
import { describeToolCall, type CardTranslate } from './describeToolCall';
import { isLongOutput, streamingPreview, titleRepeatsCommand, toolCardLabel } from './toolCallPreview';
import { parseIconConfig } from './parseIconConfig';
import { toolGroupTitle } from './toolGroupTitle';

const t: CardTranslate = (key, options) => {
  if (options?.defaultValue !== undefined && key === 'browserError.browser_unknown_code') return String(options.defaultValue);
  const rest = options ? Object.entries(options).filter(([k]) => k !== 'defaultValue').map(([k, v]) => `${k}=${String(v)}`) : [];
  return rest.length > 0 ? `${key}(${rest.join(',')})` : key;
};

function node(partial: Partial<ToolCallNode>): ToolCallNode {
  return { type: 'tool_call', toolCallId: 'c1', title: '', status: 'completed', ...partial };
}

describe('describeToolCall labels: tool kinds × statuses', () => {
  const kinds: [string | undefined, string][] = [
    ['read_file', 'readFile'],
    ['READ_SKILL_FILE', 'readFile'],
    ['read_skill', 'readSkill'],
    ['list_dir', 'listDirectory'],
    [' grep ', 'search'],
    ['web_search', 'search'],
    ['glob', 'search'],
    ['generate_image', 'generateImage'],
    ['upload_session_asset', 'uploadAttachment'],
    ['apply_patch', 'editFile'],
    ['exec_command', 'command'],
    ['ozk.data.query', 'query'],
    ['toString', 'operation'],
    [undefined, 'operation'],
  ];
  const statuses: [Partial<ToolCallNode>, (kind: string) => string][] = [
    [{ status: 'active' }, (k) => `toolAction.${k}.active`],
    [{ status: 'completed' }, (k) => `toolAction.${k}.completed`],
    [{ status: 'pending' }, (k) => `toolActionStatus.pending(action=toolAction.${k}.label)`],
    [{ status: 'failed' }, (k) => `toolActionStatus.failed(action=toolAction.${k}.label)`],
    [{ status: 'cancelled' }, (k) => `toolActionStatus.cancelled(action=toolAction.${k}.label)`],
    [{ status: 'repair_required' }, (k) => `toolActionStatus.repair_required(action=toolAction.${k}.label)`],
    [{ status: 'active', approval: { state: 'pending', approvalId: 'a' } }, (k) => `toolActionStatus.awaitingConfirmation(action=toolAction.${k}.label)`],
    [{ status: 'pending', approval: { state: 'pending' } }, (k) => `toolActionStatus.awaitingConfirmation(action=toolAction.${k}.label)`],
    [{ status: 'completed', approval: { state: 'pending' } }, (k) => `toolAction.${k}.completed`],
  ];
  for (const [toolName, kind] of kinds) {
    it.each(statuses)(`${String(toolName)} %o`, (partial, expected) => {
      expect(describeToolCall(node({ toolName, ...partial }), t).label).toBe(expected(kind));
      expect(describeToolCall(node({ toolName, ...partial }), t).isCommand).toBe(kind === 'command');
    });
  }
});

describe('browser error labels', () => {
  const output = (code: string, tool = 'browser_act') => JSON.stringify({ schema_version: 'browser-tool-result@1', status: 'error', tool, error: { code } });
  it.each([
    [node({ toolName: 'browser_act', status: 'failed', output: output('stale_browser_ref') }), 'browserError.stale_browser_ref'],
    [node({ toolName: 'browser_act', status: 'failed', output: output('browser_unknown_code') }), 'toolActionStatus.failed(action=toolAction.operation.label)'],
    [node({ toolName: 'browser_act', status: 'failed', output: output('Browser_Bad') }), 'toolActionStatus.failed(action=toolAction.operation.label)'],
    [node({ toolName: 'browser_act', status: 'failed', output: output('stale_browser_ref', 'browser_open') }), 'toolActionStatus.failed(action=toolAction.operation.label)'],
    [node({ toolName: 'browser_act', status: 'completed', output: output('stale_browser_ref') }), 'toolAction.operation.completed'],
    [node({ toolName: 'browser_fetch', status: 'failed', output: output('stale_browser_ref', 'browser_fetch') }), 'toolActionStatus.failed(action=toolAction.operation.label)'],
    [node({ toolName: 'browser_act', status: 'failed', output: '{not json' }), 'toolActionStatus.failed(action=toolAction.operation.label)'],
  ])('%#', (call, label) => {
    expect(describeToolCall(call, t).label).toBe(label);
  });
});

describe('detail', () => {
  it.each([
    [{ toolName: 'grep', command: 'grep(TODO )' }, 'TODO'],
    [{ toolName: 'grep', command: 'grep' }, ''],
    [{ toolName: 'custom_tool', command: 'custom_tool' }, 'custom_tool'],
    [{ toolName: 'custom_tool', command: 'custom_tool({"a":1})' }, ''],
    [{ toolName: 'bash', command: '  ls -la  ' }, 'ls -la'],
    [{ toolName: 'bash', command: '[1,2]' }, ''],
    [{ toolName: 'bash', title: 'List files' }, 'List files'],
    [{ toolName: 'bash' }, ''],
  ])('%o → %s', (partial, detail) => {
    expect(describeToolCall(node(partial), t).detail).toBe(detail);
  });
});

describe('streaming preview', () => {
  it('keeps short text and cuts a read document around the middle', () => {
    expect(streamingPreview('x'.repeat(3200), 'read_file', t)).toHaveLength(3200);
    const shown = streamingPreview('a'.repeat(5000) + 'b'.repeat(5000), 'read_file', t);
    expect(shown).toBe(`${'a'.repeat(1600)}\n\ntoolCallDocumentPreviewOmitted(count=6800)\n\n${'b'.repeat(1600)}`);
  });
  it('keeps the tail of other outputs, trimmed at the start', () => {
    const shown = streamingPreview(`${'a'.repeat(5000)}${' '.repeat(10)}${'b'.repeat(3190)}`, 'bash', t);
    expect(shown).toBe('b'.repeat(3190));
  });
});

describe('labels, titles and long outputs', () => {
  it.each([
    ['toolCallOutputLabel', (k: string) => k, 'Output'],
    ['toolCallOutputCopy', () => 'TOOLCALL_COPY', 'Copy output'],
    ['toolCallOutputExpand', () => '', 'Show more'],
    ['toolCallOutputExpand', () => '展开', '展开'],
  ] as const)('%s', (key, translate, expected) => {
    expect(toolCardLabel(key, translate)).toBe(expected);
  });
  it.each([
    ['ls  -la', 'ls -la', true],
    ['ls -la /very/long…', 'ls -la /very/long/path', true],
    ['ls -la /very/long...', 'ls -la /very/long/path', true],
    ['List files', 'ls -la', false],
    ['ls', undefined, false],
  ])('title %s vs command %s', (title, command, repeats) => {
    expect(titleRepeatsCommand(title, command)).toBe(repeats);
  });
  it.each([
    ['a\n'.repeat(9) + 'a', false],
    ['a\n'.repeat(10) + 'a', true],
    ['x'.repeat(600), false],
    ['x'.repeat(601), true],
  ])('long output %#', (text, long) => {
    expect(isLongOutput(text)).toBe(long);
  });
});

describe('group title', () => {
  const search = (status: ToolCallNode['status'], extra: Partial<ToolCallNode> = {}) => node({ toolName: 'web_search', status, ...extra });
  it.each([
    [[], 'toolGroupCount(count=0)'],
    [[search('completed', { command: 'web_search(weather  in\tParis)' })], 'toolActionWithObject(action=toolAction.search.completed,object=weather in Paris)'],
    [[search('completed', { command: `web_search(${'q'.repeat(97)})` })], `toolActionWithObject(action=toolAction.search.completed,object=${'q'.repeat(95)}…)`],
    [[search('completed', { command: 'line one\nline two' })], 'toolAction.search.completed'],
    [[search('completed', { command: 'web_search(token=abc123)' })], 'toolAction.search.completed'],
    [[search('completed'), search('completed'), search('completed')], 'toolAction.search.group(count=3)'],
    [[search('completed'), search('failed'), search('completed')], 'toolGroupWithFailures(label=toolGroupCount(count=3),count=1)'],
    [[search('completed'), node({ toolName: 'bash' })], 'toolGroupCompleted(count=2)'],
    [[search('active'), search('completed')], 'toolGroupRunning(count=2)'],
    [[search('active'), search('repair_required')], 'toolGroupWithRepairs(label=toolGroupRunning(count=1),count=1)'],
    [[search('active'), search('pending', { approval: { state: 'pending' } })], 'toolGroupWithWaiting(label=toolGroupRunning(count=2))'],
    [[search('completed'), search('pending', { approval: { state: 'pending' } })], 'toolGroupAwaitingConfirmation(count=2)'],
    [[search('completed'), search('pending')], 'toolGroupPending(count=2)'],
    [[search('cancelled'), search('completed')], 'toolGroupWithStopped(label=toolGroupCount(count=2),count=1)'],
  ])('%#', (items, title) => {
    expect(toolGroupTitle(items, t)).toBe(title);
  });
});

describe('approval actions', () => {
  const approval = (partial: Partial<ToolApproval>): ToolApproval => ({ state: 'pending', approvalId: 'ap1', ...partial });
  it.each([
    [approval({ availableActions: ['approve_for_1h'] }), []],
    [approval({ availableActions: ['approve', 'approve_for_1h', 'reject'] }), ['approve', 'reject']],
    [approval({}), ['approve', 'reject']],
    [approval({ availableActions: [] }), ['approve', 'reject']],
    [approval({ approvalId: undefined }), []],
    [approval({ state: 'approved' }), []],
  ])('%o', (value, offered) => {
    expect(offeredApprovalActions({ approval: value })).toEqual(offered);
  });

  const update = (actorId: string | undefined, confirmable = true): ToolCallNode['agentConfig'] => ({
    kind: 'update',
    changes: [{ key: 'LOG_LEVEL', before: { display: 'info', secret: false }, after: { display: 'debug', secret: false } }],
    confirmable,
    status: 'validated',
    ...(actorId ? { actorId } : {}),
    warnings: [],
    risks: [],
  });
  it.each([
    [node({ status: 'pending', approval: approval({}) }), 'user:b', true, true],
    [node({ status: 'pending', approval: approval({}) }), 'user:b', false, false],
    [node({ status: 'pending', approval: approval({ state: 'rejected' }) }), 'user:b', true, false],
    [node({ status: 'pending', approval: approval({}), agentConfig: update('user:a') }), 'user:a', true, true],
    [node({ status: 'pending', approval: approval({}), agentConfig: update('user:a') }), 'user:b', true, false],
    [node({ status: 'pending', approval: approval({}), agentConfig: update('agent:a') }), 'agent:a', true, false],
    [node({ status: 'pending', approval: approval({}), agentConfig: update(undefined) }), undefined, true, false],
    [node({ status: 'pending', approval: approval({}), agentConfig: update('user:a', false) }), 'user:a', true, false],
    [node({ status: 'failed', approval: approval({}), agentConfig: update('user:a') }), 'user:a', true, false],
    [node({ status: 'pending', approval: approval({}), agentConfig: { kind: 'read', entries: [] } }), 'user:a', true, false],
  ])('%#', (call, author, handler, allowed) => {
    expect(mayActOnApproval(call, author, handler)).toBe(allowed);
  });
});

describe('parseIconConfig', () => {
  it.each([
    [null, undefined],
    [[], undefined],
    [{ type: 'custom', custom: { iconUrl: ' https://a/i.png ' } }, { type: 'custom', imageUrl: 'https://a/i.png' }],
    [{ type: 'custom', image_url: 'https://a/b.png', custom: { svgUrl: 'https://a/s.svg', dark_icon_url: 'https://a/d.png' } }, { type: 'custom', imageUrl: 'https://a/b.png', darkImageUrl: 'https://a/d.png', svgUrl: 'https://a/s.svg' }],
    [{ type: 'custom', custom: { svg_url: 'https://a/s.svg' } }, { type: 'custom', imageUrl: 'https://a/s.svg', svgUrl: 'https://a/s.svg' }],
    [{ type: 'custom', custom: { icon_url: '  ' }, preset: { icon: 'search' } }, { type: 'preset', icon: 'search' }],
    [{ type: 'preset', custom: { icon_url: 'https://a/i.png' }, preset: { icon: 'review' } }, { type: 'preset', icon: 'review' }],
    [{ icon: 'database' }, { type: 'preset', icon: 'database' }],
    [{ preset: { icon: 'agent-1' } }, { type: 'preset', icon: 'agent-1' }],
    [{ preset: { icon: 'agent-9' } }, undefined],
    [{ type: 'custom', icon: 'rocket' }, undefined],
  ])('%o', (value, parsed) => {
    expect(parseIconConfig(value)).toEqual(parsed);
  });
});
