import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { SkillTextError } from '../model/skillTextError';

const addresses = vi.hoisted(() => ({ skillMarketplaceBaseUrl: 'https://market.test' as string | null, skillMarketplacePackageBaseUrl: 'https://store.test/pkgs' as string | null }));
vi.mock('../../../config', async (original) => ({ ...(await original<object>()), appConfig: addresses }));
const upload = vi.hoisted(() => vi.fn());
vi.mock('../api', () => ({ uploadSkillPackage: upload, loadInstalledMarketSkills: vi.fn(async () => []) }));

const { installMarketSkill, loadMarketplace, marketplaceGet } = await import('./marketplaceClient');

const BYTES = new TextEncoder().encode('abc');
const DIGEST = 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad';
const entry = { publisher: 'p b', id: 'x/y', name: 'X', permissions: [], tags: [], installed: false };

const fetchMock = vi.fn<typeof fetch>();
beforeEach(() => {
  vi.stubGlobal('fetch', fetchMock);
  addresses.skillMarketplaceBaseUrl = 'https://market.test';
  addresses.skillMarketplacePackageBaseUrl = 'https://store.test/pkgs';
  upload.mockResolvedValue({ skillUuid: 'new' });
});
afterEach(() => {
  vi.unstubAllGlobals();
  fetchMock.mockReset();
  upload.mockReset();
});

const keyOf = (error: unknown) => (error instanceof SkillTextError ? [error.key, error.params] : error);

describe('marketplace client', () => {
  it.each([
    ['marketplace', 'skillMarketplaceBaseUrl'],
    ['store', 'skillMarketplacePackageBaseUrl'],
  ] as const)('a missing %s address fails install with the configuration text', async (_, field) => {
    addresses[field] = null;
    expect(keyOf(await installMarketSkill({ ...entry, packageKey: 'a.tgz', sha256: DIGEST, latestVersion: '1' }).catch((e: unknown) => e))).toEqual(['marketplace.configurationMissing', {}]);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('a missing marketplace address fails the list', async () => {
    addresses.skillMarketplaceBaseUrl = null;
    expect(keyOf(await loadMarketplace('').catch((e: unknown) => e))).toEqual(['marketplace.configurationMissing', {}]);
  });

  it('asks without credentials or referrer and reports a failed status', async () => {
    fetchMock.mockResolvedValueOnce(new Response('{}', { status: 502 }));
    expect(keyOf(await marketplaceGet('//v1/skills/search', { q: 'a b' }).catch((e: unknown) => e))).toEqual(['marketplace.errors.loadFailed', { status: 502 }]);
    const [url, init] = fetchMock.mock.calls[0]!;
    expect(String(url)).toBe('https://market.test/v1/skills/search?q=a+b');
    expect(init).toMatchObject({ credentials: 'omit', referrerPolicy: 'no-referrer', headers: { accept: 'application/json' } });
  });

  it('fetches details by encoded segments, then downloads from the store and uploads', async () => {
    fetchMock
      .mockResolvedValueOnce(Response.json({ content: { publisher: 'p b', id: 'x/y', version: 'v2', package_key: '/k/x.tgz?sig=1', sha256: DIGEST.toUpperCase(), size: 3 } }))
      .mockResolvedValueOnce(new Response(BYTES, { headers: { 'content-type': 'application/gzip' } }));
    const progress: (number | null)[] = [];
    await installMarketSkill({ ...entry, latestVersion: 'v2' }, (fraction) => progress.push(fraction));
    expect(String(fetchMock.mock.calls[0]![0])).toBe('https://market.test/v1/skills/p%20b/x%2Fy/versions/2');
    expect(String(fetchMock.mock.calls[1]![0])).toBe('https://store.test/pkgs/k/x.tgz?sig=1');
    expect(progress.at(-1)).toBe(1);
    expect(upload).toHaveBeenCalledWith(expect.objectContaining({ scope: 'market', sourceType: 'marketplace_install', name: 'X', fileName: 'x.tgz' }));
  });

  it.each([
    ['no digest', { packageKey: 'a.tgz', latestVersion: '1' }, 'marketplace.errors.packageInfoMissing'],
    ['a digest of another form', { packageKey: 'a.tgz', sha256: 'md5:abc', latestVersion: '1' }, 'marketplace.errors.digestInvalid'],
    ['a key with a scheme', { packageKey: 'https://evil.test/a.tgz', sha256: DIGEST, latestVersion: '1' }, 'marketplace.errors.packageKeyRefused'],
  ])('refuses before downloading: %s', async (_, extra, key) => {
    fetchMock.mockResolvedValue(Response.json({ content: { publisher: 'p b', id: 'x/y' } }));
    expect(keyOf(await installMarketSkill({ ...entry, ...extra }).catch((e: unknown) => e))).toEqual([key, {}]);
    expect(fetchMock.mock.calls.filter(([url]) => String(url).startsWith('https://store.test'))).toEqual([]);
    expect(upload).not.toHaveBeenCalled();
  });

  it.each([
    ['publisher', { publisher: '..' }],
    ['id', { id: '.' }],
    ['version', { latestVersion: 'v..' }],
  ])('asks nothing for a dot-segment %s', async (_, extra) => {
    expect(keyOf(await installMarketSkill({ ...entry, ...extra }).catch((e: unknown) => e))).toEqual(['marketplace.errors.detailInvalid', {}]);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('a detail reply that is no entry is refused', async () => {
    fetchMock.mockResolvedValueOnce(Response.json({ content: 'nope' }));
    expect(keyOf(await installMarketSkill(entry).catch((e: unknown) => e))).toEqual(['marketplace.errors.detailInvalid', {}]);
  });
});
