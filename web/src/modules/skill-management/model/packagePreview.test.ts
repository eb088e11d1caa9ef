import { describe, expect, it } from 'vitest';

import { readFilePreview } from './filePreview';
import { metadataLayout, splitFrontMatter, type PlainJson } from './frontMatter';
import { buildPackageTree, firstPreviewFile, type PackageTreeNode } from './packageTree';

const shape = (nodes: PackageTreeNode[]): unknown =>
  nodes.map((node) => (node.kind === 'file' ? `${node.path}${node.unsafe ? '!' : ''}` : { [node.path]: shape(node.children) }));

describe('buildPackageTree', () => {
  it.each([
    ['plain paths: the directory first', ['SKILL.md', 'scripts/run.sh'], [{ scripts: ['scripts/run.sh'] }, 'SKILL.md'], 'SKILL.md'],
    ['"/SKILL.md" is a root file', { tree: [{ path: '/SKILL.md', type: 'file' }] }, ['SKILL.md'], 'SKILL.md'],
    ['no skill.md: the first file of the first directory', { data: ['b.txt', 'a/x.py', 'a/w.py'] }, [{ a: ['a/w.py', 'a/x.py'] }, 'b.txt'], 'a/w.py'],
    ['directory entries and nested children', { files: [{ name: 'docs', type: 'DIR', children: [{ path: 'guide.md' }] }] }, [{ docs: ['docs/guide.md'] }], 'docs/guide.md'],
    ['a file on the way becomes a directory', ['a', 'a/b.md'], [{ a: ['a/b.md'] }], 'a/b.md'],
    ['duplicates are merged, empty parts dropped', ['x//y.md', 'x/y.md'], [{ x: ['x/y.md'] }], 'x/y.md'],
    ['climbing and backslash entries are marked, never first', ['../etc/passwd', 'a\\b', 'ok.txt'], [{ '..': [{ '../etc': ['../etc/passwd!'] }] }, 'a\\b!', 'ok.txt'], 'ok.txt'],
    ['a lone object is one entry', { path: 'only.json' }, ['only.json'], 'only.json'],
    ['nothing usable', { data: 'nope' }, [], undefined],
    ['null', null, [], undefined],
  ])('%s', (_, reply, expected, first) => {
    const tree = buildPackageTree(reply, 'en');
    expect(shape(tree)).toEqual(expected);
    expect(firstPreviewFile(tree)?.path).toBe(first);
  });

  it('marks a directory that climbs as unsafe', () => {
    const [climb] = buildPackageTree(['../x'], 'en');
    expect(climb).toMatchObject({ path: '..', unsafe: true });
  });
});

describe('readFilePreview', () => {
  it.each([
    ['plain text for a YAML path', 'a: 1', 'cfg.yaml', { content: 'a: 1', previewKind: 'code', language: 'yaml', truncated: false }],
    ['markdown by extension', { content: '# t' }, 'SKILL.md', { previewKind: 'markdown' }],
    ['markdown by type', { text: 'x', content_type: 'text/markdown' }, 'README', { previewKind: 'markdown', contentType: 'text/markdown' }],
    ['json by type', { data: '{}', mimeType: 'application/json' }, 'x', { previewKind: 'json', language: 'json' }],
    ['is_truncated', { body: 'x', is_truncated: true }, 'a.txt', { truncated: true, previewKind: 'text' }],
    ['language from the type words', { content: 'x', contentType: 'text/x-shellscript; shell' }, 'run', { previewKind: 'code', language: 'bash' }],
    ['the reply names another path', { content: 'x', path: 'p.py' }, 'q', { path: 'p.py', language: 'python' }],
    ['content of a wrong type is empty', { content: 5 }, 'a.txt', { content: '' }],
    ['a list reply is empty text', [1, 2], 'a.txt', { content: '' }],
  ])('%s', (_, reply, path, expected) => {
    expect(readFilePreview(reply, path)).toMatchObject(expected);
  });
});

describe('front matter', () => {
  it('takes an object header off the body', () => {
    expect(splitFrontMatter('---\nname: a\ndescription: b\n---\n# Body')).toEqual({ frontMatter: { name: 'a', description: 'b' }, body: '# Body' });
  });

  it.each([
    ['no header', '# only'],
    ['a header that does not parse', '---\na: [\n---\nbody'],
    ['a header that is a list', '---\n- a\n---\nbody'],
    ['an alias bomb', `---\na: &a [x, x, x, x, x, x, x, x, x]\n${Array.from({ length: 60 }, (_, i) => `k${i}: [*a, *a, *a, *a]`).join('\n')}\n---\nbody`],
  ])('leaves the body whole: %s', (_, text) => {
    expect(splitFrontMatter(text)).toEqual({ body: text });
  });

  it.each([
    ['scalar', true, undefined, { kind: 'scalar', text: 'true' }],
    ['null', null, undefined, { kind: 'scalar', text: 'null' }],
    ['empty list', [], undefined, { kind: 'empty', text: '[]' }],
    ['empty object', {}, undefined, { kind: 'empty', text: '{}' }],
    ['list of scalars', ['a', 1], undefined, { kind: 'rows', items: ['a', 1] }],
    ['list of objects: union of keys', [{ id: 1, a: 2 }, { b: 3 }], 'metadata', { kind: 'grid', columns: ['id', 'a', 'b'] }],
    ['name and description: pairs', { name: 'a', description: 'b' }, undefined, { kind: 'pairs' }],
    ['one non-scalar entry: one-row grid', { openclaw: { emoji: 'x' } }, 'metadata', { kind: 'grid', columns: ['openclaw'] }],
    ['metadata with all non-scalars', { a: [1], b: { c: 1 } }, 'metadata', { kind: 'grid', columns: ['a', 'b'] }],
    ['metadata with a scalar: pairs', { a: [1], b: 1 }, 'metadata', { kind: 'pairs' }],
    ['other label, several entries, one non-scalar', { a: 1, b: [2] }, 'requires', { kind: 'grid', columns: ['a', 'b'] }],
    ['other label, only scalars', { a: 1, b: 2 }, 'requires', { kind: 'pairs' }],
  ])('layout: %s', (_, value, label, expected) => {
    expect(metadataLayout(value as PlainJson, label)).toMatchObject(expected);
  });
});
