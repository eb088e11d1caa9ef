import { describe, expect, it } from 'vitest';

import { applyDraftToDocument, buildFreshDocument, checkFormCompatibility, emptyDraft, type McpFormDraft } from './formDraft';

const doc = (entry: unknown, extra: Record<string, unknown> = {}) => JSON.stringify({ mcpServers: { a: entry }, ...extra });

describe('checkFormCompatibility', () => {
  it.each([
    ['{oops', 'invalid-json'],
    ['{"servers": {}}', 'invalid-structure'],
    ['{"mcpServers": {"a": {"command": "x"}, "b": {"command": "y"}}}', 'multiple-servers'],
    [doc({ transport: 'websocket', url: 'wss://x' }), 'unsupported-transport'],
    [doc({ transport: 'http', type: 'sse', url: 'https://x' }), 'invalid-structure'],
    [doc({ command: 'x', args: [1] }), 'invalid-structure'],
    [doc({ command: 'x', env: { A: 1 } }), 'invalid-structure'],
    [doc({ url: 'https://x', headers: [] }), 'invalid-structure'],
    [doc({ transport: 'stdio', command: 'x', url: 'https://x' }), 'invalid-structure'],
    [doc({ url: 'https://x', command: 'x' }), 'invalid-structure'],
    [doc({ command: 'x', package_name: 'a', packageName: 'b' }), 'invalid-structure'],
    [doc({ command: 'x', timeout: '' }), 'invalid-structure'],
    [doc({ command: 'x', timeout: null }), 'invalid-structure'],
    [doc({ command: 'x', cwd: 3 }), 'invalid-structure'],
  ])('%s → %s', (text, reason) => {
    expect(checkFormCompatibility(text)).toEqual({ compatible: false, reason });
  });

  it('reads a compatible entry into a draft', () => {
    const result = checkFormCompatibility(doc({ connection: 'streamable-http', url: 'https://t.test', headers: { 'X-Key': 'v' }, timeout: 30 }));
    expect(result.compatible && result.draft).toEqual({
      ...emptyDraft('http'),
      name: 'a',
      url: 'https://t.test',
      headers: [{ key: 'X-Key', value: 'v' }],
      timeout: 30,
    });
  });
});

describe('applyDraftToDocument', () => {
  const source = () => {
    const result = checkFormCompatibility(
      JSON.stringify({ extra: { keep: true }, mcpServers: { first: { connection: 'streamable_http', url: 'https://t.test', note: 'mine' } } }),
    );
    if (!result.compatible) throw new Error('expected a compatible document');
    return result;
  };

  it('renames in place, keeping the transport key, unknown keys and their order', () => {
    const { document, entryName, draft } = source();
    const edited = applyDraftToDocument(document, entryName, { ...draft, name: 'renamed' });
    expect(JSON.stringify(edited)).toBe(
      JSON.stringify({ extra: { keep: true }, mcpServers: { renamed: { connection: 'streamable_http', url: 'https://t.test', note: 'mine' } } }),
    );
    expect(Object.keys(document.mcpServers as object)).toEqual(['first']);
  });

  it('writes a transport change into the key already used and swaps command for url', () => {
    const { document, entryName, draft } = source();
    const next: McpFormDraft = { ...draft, transport: 'stdio', command: 'npx', args: ['-y', '', 'pkg'], env: [{ key: 'A', value: '1' }] };
    expect(applyDraftToDocument(document, entryName, next).mcpServers).toEqual({
      first: { connection: 'stdio', note: 'mine', env: { A: '1' }, command: 'npx', args: ['-y', 'pkg'] },
    });
  });

  it('removes a blanked package name and cleared optional fields', () => {
    const result = checkFormCompatibility(doc({ command: 'x', packageName: 'p', cwd: '/w', timeout: '30s' }));
    if (!result.compatible) throw new Error('expected a compatible document');
    const edited = applyDraftToDocument(result.document, 'a', { ...result.draft, packageName: ' ', cwd: '', timeout: null });
    expect(edited.mcpServers).toEqual({ a: { command: 'x', transport: 'stdio' } });
  });
});

describe('buildFreshDocument', () => {
  it('orders keys and leaves out what is not set', () => {
    const draft = { ...emptyDraft('http'), name: ' web ', url: 'https://t.test', packageName: 'pkg', timeout: 20, headers: [{ key: '', value: '' }] };
    expect(JSON.stringify(buildFreshDocument(draft))).toBe('{"mcpServers":{"web":{"transport":"http","package_name":"pkg","timeout":20,"url":"https://t.test"}}}');
  });
});
