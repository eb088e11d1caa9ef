import { describe, expect, it } from 'vitest';

import type { ApiOperationArgs } from '../dispatcher';
import { adaptMockTemplate, mockIdentifier, mockTimestamp } from './adaptTemplate';

const call = (args: Partial<ApiOperationArgs> = {}): ApiOperationArgs => ({ pathParams: {}, envelopeOptions: {}, ...args });

describe('mock identifiers and stamps', () => {
  it.each([
    ['', 1, 'mock_001'],
    ['agent_7', 12, 'agent_012'],
    ['ses-2024', 3, 'ses-003'],
    ['agent', 11, 'agent_011'],
    ['x', 1234, 'x_1234'],
  ])('%j as row %i → %s', (value, index, expected) => {
    expect(mockIdentifier(value, index)).toBe(expected);
  });

  it.each([
    [0, '2026-03-18T09:00:00.000Z'],
    [1, '2026-03-18T09:07:00.000Z'],
    [20, '2026-03-18T11:20:00.000Z'],
  ])('row %i is stamped %s', (index, expected) => {
    expect(mockTimestamp(index)).toBe(expected);
  });
});

describe('adapting a template to a call', () => {
  const template = { uuid: 'a', agent_uuid: 'agent_1', session_id: '', name: 'Sample', title: 'T', status: 'idle', note: 'kept', created_at: 'x', count: 4, id: 9 };

  it.each<[string, Partial<ApiOperationArgs>, Record<string, unknown>]>([
    ['numbers identifiers and stamps by the row', {}, { uuid: 'a_005', agent_uuid: 'agent_005', session_id: 'mock_005', created_at: mockTimestamp(5), name: 'Sample', note: 'kept', count: 4, id: 9 }],
    ['takes a path parameter of the same name', { pathParams: { agent_uuid: 'agt 1' } }, { agent_uuid: 'agt 1' }],
    ['takes a path parameter before a body field and a query field', { pathParams: { name: 'p' }, body: { name: 'b' }, query: { name: 'q' } }, { name: 'p' }],
    ['takes a body field before a query field', { body: { name: 'b', count: 7 }, query: { name: 'q' } }, { name: 'b', count: 7 }],
    ['takes a query field', { query: { status: 'busy' } }, { status: 'busy' }],
    ['sets the status from a text action', { body: { action: 'paused' } }, { status: 'paused' }],
    ['keeps the status when the action is no text', { body: { action: 3 } }, { status: 'idle' }],
    ['replaces searched names with the search text and the row', { query: { search: ' deploy ' } }, { name: 'deploy 5', title: 'deploy 5', note: 'kept' }],
    ['ignores a blank search', { query: { search: '  ' } }, { name: 'Sample' }],
  ])('%s', (_name, args, expected) => {
    expect(adaptMockTemplate(template, call(args), 5)).toMatchObject(expected);
  });

  it('gives workspace_uuid the workspace of the call, even nested', () => {
    const reply = adaptMockTemplate({ workspace_uuid: 'ws_1', owner: { workspace_uuid: 'ws_1' } }, call({ envelopeOptions: { workspaceUuid: 'w-9' } }));
    expect(reply).toEqual({ workspace_uuid: 'w-9', owner: { workspace_uuid: 'w-9' } });
  });

  it('adapts nested records with the row and list items by their position', () => {
    const reply = adaptMockTemplate({ detail: { updated_at: '' }, tags: [{ tag_id: 't' }, { tag_id: 't' }] }, call(), 3);
    expect(reply).toEqual({ detail: { updated_at: mockTimestamp(3) }, tags: [{ tag_id: 't_001' }, { tag_id: 't_002' }] });
  });

  it('leaves the template itself untouched and drops a "__proto__" member', () => {
    const source = JSON.parse('{"uuid":"a","__proto__":{"polluted":true},"inner":{"id":"b"}}') as Record<string, unknown>;
    const reply = adaptMockTemplate(source, call(), 2) as Record<string, unknown>;
    expect(source).toEqual(JSON.parse('{"uuid":"a","__proto__":{"polluted":true},"inner":{"id":"b"}}'));
    expect(reply).toEqual({ uuid: 'a_002', inner: { id: 'b_002' } });
    expect(Object.getPrototypeOf(reply)).toBe(Object.prototype);
  });
});
