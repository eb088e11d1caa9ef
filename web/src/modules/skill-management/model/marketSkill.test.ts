import { afterEach, describe, expect, it, vi } from 'vitest';

import { filterMarketSkills, installedIndex, markInstalled, marketIdentityKey, marketUploadMetadata, readMarketSearch, readMarketSkill } from './marketSkill';
import { checkPackage, sha256Hex } from './packageDigest';
import { packageFileName, packageUrl } from './packageKey';
import { sanitizeSkillName, skillDownloadFileName, skillNameFromPackageFile, yamlHeaderPreview } from './skillNames';

describe('readMarketSkill', () => {
  it('reads publisher, id and name from the manifest', () => {
    expect(readMarketSkill({ manifest: { publisher: 'acme', id: 'pdf', name: 'PDF tools', tags: ['docs'] }, tags: [' io ', 3] })).toMatchObject({
      publisher: 'acme', id: 'pdf', name: 'PDF tools', tags: ['io', 'docs'], installed: false,
    });
  });

  it.each([
    ['unwraps {content}', { content: { publisher: 'p', id: 'i' } }, { name: 'i' }],
    ['state fields', { publisher: 'p', skill_id: 'i', state: { version: '2', package_key: 'k', sha256: 'h', size: 9 } }, { latestVersion: '2', packageKey: 'k', sha256: 'h', size: 9 }],
    ['installed by uuid', { publisher: 'p', id: 'i', skill_uuid: ' u ' }, { installed: true, installedSkillUuid: 'u' }],
    ['a size that is no number is absent', { publisher: 'p', id: 'i', size: '12' }, { size: undefined }],
  ])('%s', (_, raw, expected) => {
    expect(readMarketSkill(raw)).toMatchObject(expected);
  });

  it.each([[{ id: 'i' }], [{ publisher: 'p', id: ' ' }], [null], ['x'], [[1]]])('drops %j', (raw) => {
    expect(readMarketSkill(raw)).toBeUndefined();
  });

  it('reads the first list of a search reply', () => {
    expect(readMarketSearch({ data: [{ publisher: 'p', id: 'a' }, { id: 'bad' }] }).map((e) => e.id)).toEqual(['a']);
    expect(readMarketSearch({ skills: 'x', items: [{ publisher: 'p', id: 'b' }] }).map((e) => e.id)).toEqual(['b']);
  });
});

describe('identity key and installed marks', () => {
  it.each([
    ['a leading "v" is dropped', ['P', ' Id ', 'v1.2.0'], ['p', 'id', '1.2.0']],
    ['capital "V" too', ['p', 'i', 'V3'], ['p', 'i', '3']],
    ['versionless', ['p', 'i'], ['p', 'i', '']],
  ])('%s', (_, args, parts) => {
    expect(marketIdentityKey(...(args as [string, string, string?]))).toBe(parts.join('\u0000'));
  });

  it('marks the current version and, for an older install, the versionless key', () => {
    const index = installedIndex([
      { uuid: 'u1', market: { publisher: 'acme', id: 'pdf', version: 'v1.2.0' } },
      { uuid: 'u2', market: { publisher: 'acme', id: 'old', version: '0.1.0' } },
    ]);
    const entries = readMarketSearch({ skills: [
      { publisher: 'ACME', id: 'pdf', latest_version: '1.2.0' },
      { publisher: 'acme', id: 'old', latest_version: '2.0.0' },
      { publisher: 'acme', id: 'new' },
    ] });
    expect(markInstalled(entries, index).map((e) => e.installedSkillUuid ?? '-')).toEqual(['u1', 'u2', '-']);
  });

  it('filters over every text field', () => {
    const entries = readMarketSearch({ skills: [{ publisher: 'p', id: 'a', permissions: ['Network'] }, { publisher: 'p', id: 'b' }] });
    expect(filterMarketSkills(entries, ' network ').map((e) => e.id)).toEqual(['a']);
  });

  it('writes the upload metadata in its key order', () => {
    const entry = { ...readMarketSkill({ publisher: 'p', id: 'i', latest_version: 'v2.0', size: 5 })!, packageKey: 'k', sha256: 'h' };
    expect(marketUploadMetadata(entry)).toBe('{"market":{"id":"i","package_key":"k","publisher":"p","sha256":"h","size":5,"version":"2.0"}}');
    expect(marketUploadMetadata({ ...entry, size: undefined, latestVersion: undefined })).toBe('{"market":{"id":"i","package_key":"k","publisher":"p","sha256":"h"}}');
  });
});

describe('package keys', () => {
  const store = 'http://127.0.0.1:9000/store';
  it.each([
    ['a plain key', 'pkgs/a.tgz?sig=1', 'http://127.0.0.1:9000/store/pkgs/a.tgz?sig=1'],
    ['leading slashes are removed', '//evil.test/x', 'http://127.0.0.1:9000/store/evil.test/x'],
    ['dots inside a name are fine', 'a..b.tgz', 'http://127.0.0.1:9000/store/a..b.tgz'],
    ['an absolute address is refused', 'https://evil.test/x', undefined],
    ['climbing is refused', '../x', undefined],
    ['encoded climbing is refused', 'a/%2e%2e/x', undefined],
    ['a backslash is refused', 'a\\x', undefined],
    ['a control character is refused', 'a\nb', undefined],
    ['a scheme without slashes is refused', 'javascript:alert(1)', undefined],
  ])('%s', (_, key, url) => {
    expect(packageUrl(store, key)).toBe(url);
  });

  it.each([
    ['pkgs/a.tgz?sig=1', 'a.tgz'],
    ['pkgs/b.zip/', 'b.zip'],
    ['?only=query', 'skill.tar.gz'],
  ])('file name of %s', (key, name) => {
    expect(packageFileName(key)).toBe(name);
  });
});

describe('package digest', () => {
  const bytes = new TextEncoder().encode('abc') as Uint8Array<ArrayBuffer>;
  const abc = 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad';
  afterEach(() => vi.unstubAllGlobals());
  it('hashes with SHA-256, also outside a secure context', async () => {
    expect(await sha256Hex(bytes)).toBe(abc);
    vi.stubGlobal('isSecureContext', false);
    expect(await sha256Hex(bytes)).toBe(abc);
  });
  it.each([
    ['matching, case ignored', abc.toUpperCase(), 3, 'ok'],
    ['no size given', abc, undefined, 'ok'],
    ['a size that is not a positive integer is not checked', abc, 0, 'ok'],
    ['tampered bytes', '0'.repeat(64), 3, 'digestMismatch'],
    ['wrong size', abc, 4, 'sizeMismatch'],
  ])('%s', async (_, digest, size, result) => {
    expect(await checkPackage(bytes, digest, size)).toBe(result);
  });
});

describe('names', () => {
  it.each([
    ['my skill!', 'myskill'],
    ['代码-review_1', '-review_1'],
  ])('the editor keeps %j as %j', (typed, kept) => {
    expect(sanitizeSkillName(typed)).toBe(kept);
  });
  it.each([
    ['Report.TGZ', 'Report'],
    ['pkg.tar.gz', 'pkg'],
    ['.zip', 'imported_skill'],
    ['notes.txt', 'notes.txt'],
  ])('upload %s is named %s', (file, name) => {
    expect(skillNameFromPackageFile(file)).toBe(name);
  });
  it.each([
    ['数据 分析', 'u', 'skill.zip'],
    ['code review', 'u', 'code_review.zip'],
    [undefined, 'uuid-1', 'uuid-1.zip'],
    ['__a..b__', 'u', 'a_b.zip'],
  ])('download of %s', (name, uuid, file) => {
    expect(skillDownloadFileName(name, uuid)).toBe(file);
  });
  it('collapses the YAML preview lines', () => {
    expect(yamlHeaderPreview(' a ', 'line one\nline  two ')).toBe('name: a\ndescription: line one line two');
  });
});
