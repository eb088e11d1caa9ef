import { describe, expect, it, vi } from 'vitest';

import { CLIENT_RELEASE_ERRORS, isClientVersion, loadClientRelease, publishedDateOf, readVersionManifest, sizeInMebibytes, type ReleaseFetch } from './clientRelease';
import { detectClientPlatform } from './detectClientPlatform';

const HOST = 'https://release.test';
const FOLDER = `${HOST}/vorn-app/desktop/keph/stable`;

describe('isClientVersion', () => {
  it.each([
    ['1.2.3', true],
    ['1.2.3-beta.1+build.5', true],
    ['0.0.0-rc-1', true],
    ['01.2.3', false],
    ['1.2', false],
    ['1.2.3-', false],
    ['1.2.3+', false],
    [`1.2.3-${'a'.repeat(123)}`, false],
    [`1.2.3-${'a'.repeat(122)}`, true],
    [123, false],
  ])('%j → %s', (value, expected) => {
    expect(isClientVersion(value)).toBe(expected);
  });
});

describe('publishedDateOf', () => {
  it.each([
    ['2026-03-04T23:30:00-02:00', '2026-03-05'],
    ['not a date', null],
    [17, null],
  ])('%j → %j', (value, expected) => {
    expect(publishedDateOf(value)).toBe(expected);
  });
});

const artifact = (fileName: string, url = `${FOLDER}/1.4.0/windows/${encodeURIComponent(fileName)}`, extra = {}) => ({
  platform: 'windows',
  platformKey: 'windows-x86_64',
  fileName,
  url,
  size: 52_428_800,
  ...extra,
});
const manifest = (artifacts: unknown[], extra = {}) => ({ brand: 'keph', channel: 'stable', version: '1.4.0', artifacts, ...extra });
const context = { folder: FOLDER, brandFolder: 'keph', platform: 'windows' as const, version: '1.4.0' };

describe('readVersionManifest', () => {
  it('accepts exactly one installer at the expected address', () => {
    const extra = { platform: 'macos', platformKey: 'darwin-aarch64', fileName: 'a.dmg', url: 'https://evil.test/a.dmg' };
    expect(readVersionManifest(manifest([artifact('Keph Setup.exe'), extra, 'junk']), context)).toEqual({
      url: `${FOLDER}/1.4.0/windows/Keph%20Setup.exe`,
      sizeBytes: 52_428_800,
    });
  });

  it.each([
    ['another brand', manifest([artifact('k.exe')], { brand: 'jaxo' }), CLIENT_RELEASE_ERRORS.details],
    ['another channel', manifest([artifact('k.exe')], { channel: 'beta' }), CLIENT_RELEASE_ERRORS.details],
    ['another version', manifest([artifact('k.exe')], { version: '1.4.1' }), CLIENT_RELEASE_ERRORS.details],
    ['no artifact list', manifest([], { artifacts: {} }), CLIENT_RELEASE_ERRORS.details],
    ['two installers', manifest([artifact('a.exe'), artifact('b.exe')]), CLIENT_RELEASE_ERRORS.installer],
    ['no installer', manifest([artifact('a.msi')]), CLIENT_RELEASE_ERRORS.installer],
    ['a path in the file name', manifest([artifact('x/a.exe')]), CLIENT_RELEASE_ERRORS.installerUrl],
    ['a control character', manifest([artifact('a\u0007.exe')]), CLIENT_RELEASE_ERRORS.installerUrl],
    ['no url', manifest([artifact('a.exe', undefined, { url: 5 })]), CLIENT_RELEASE_ERRORS.installerUrl],
    ['another host', manifest([artifact('a.exe', 'https://evil.test/vorn-app/desktop/keph/stable/1.4.0/windows/a.exe')]), CLIENT_RELEASE_ERRORS.unexpectedUrl],
    ['a javascript: url', manifest([artifact('a.exe', 'javascript:alert(1)')]), CLIENT_RELEASE_ERRORS.unexpectedUrl],
    ['an unparsable url', manifest([artifact('a.exe', 'not a url')]), CLIENT_RELEASE_ERRORS.unexpectedUrl],
    ['a literal "+"', manifest([artifact('a+b.exe', `${FOLDER}/1.4.0/windows/a+b.exe`)]), CLIENT_RELEASE_ERRORS.unexpectedUrl],
  ])('refuses %s', (_name, value, message) => {
    expect(() => readVersionManifest(value, context)).toThrow(message);
  });

  it('accepts an unencoded space that parses to the expected address, and drops an odd size', () => {
    const value = manifest([artifact('Keph Setup.exe', `${FOLDER}/1.4.0/windows/Keph Setup.exe`, { size: 1.5 })]);
    expect(readVersionManifest(value, context)).toEqual({ url: `${FOLDER}/1.4.0/windows/Keph%20Setup.exe`, sizeBytes: null });
  });
});

function scripted(replies: Record<string, { status?: number; body: unknown }>): ReleaseFetch {
  return vi.fn(async (url: string) => {
    const reply = replies[url];
    if (!reply) return new Response('{}', { status: 404 });
    return new Response(typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body), { status: reply.status ?? 200 });
  });
}

describe('loadClientRelease', () => {
  const options = { releaseHost: HOST, brandFolder: 'keph', testDeployment: false, signal: new AbortController().signal };

  it('reads the pointer, then the version manifest, with the page-independent fetch options', async () => {
    const fetcher = scripted({
      [`${FOLDER}/windows/latest.json`]: { body: { version: '1.4.0', pub_date: '2026-01-02T10:00:00Z' } },
      [`${FOLDER}/versions/windows/1.4.0.json`]: { body: manifest([artifact('k.exe')]) },
    });
    await expect(loadClientRelease('windows', { ...options, fetcher })).resolves.toEqual({
      url: `${FOLDER}/1.4.0/windows/k.exe`,
      version: '1.4.0',
      publishedDate: '2026-01-02',
      sizeBytes: 52_428_800,
    });
    expect(fetcher).toHaveBeenCalledWith(`${FOLDER}/windows/latest.json`, expect.objectContaining({ credentials: 'omit', referrerPolicy: 'no-referrer', cache: 'no-cache', redirect: 'error' }));
  });

  it.each([
    ['a failed status', { [`${FOLDER}/windows/latest.json`]: { status: 503, body: {} } }, 'Client release request failed (503)'],
    ['a bad version', { [`${FOLDER}/windows/latest.json`]: { body: { version: '1.2' } } }, CLIENT_RELEASE_ERRORS.version],
    ['bad JSON', { [`${FOLDER}/windows/latest.json`]: { body: '{oops' } }, 'JSON'],
  ])('fails on %s', async (_name, replies, message) => {
    await expect(loadClientRelease('windows', { ...options, fetcher: scripted(replies) })).rejects.toThrow(message);
  });

  it.each([
    ['http://release.test', false, false],
    ['http://127.0.0.1:9', false, false],
    ['http://127.0.0.1:9', true, true],
    ['http://release.test', true, false],
  ])('release host %s (test deployment %s) trusted: %s', async (releaseHost, testDeployment, trusted) => {
    const fetcher = scripted({});
    const outcome = loadClientRelease('windows', { ...options, releaseHost, testDeployment, fetcher });
    if (trusted) await expect(outcome).rejects.toThrow('Client release request failed (404)');
    else await expect(outcome).rejects.toThrow(CLIENT_RELEASE_ERRORS.host);
  });
});

describe('detectClientPlatform', () => {
  const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/131 Safari/537.36';
  it.each([
    ['Windows 10 without high-entropy data', { userAgent: WINDOWS }, 'windows'],
    ['WOW64', { userAgent: 'Mozilla/5.0 (Windows NT 6.1; WOW64)' }, 'windows'],
    ['a phone', { userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) Mobile' }, null],
    ['mobile user-agent data', { userAgent: WINDOWS, userAgentData: { mobile: true } }, null],
    ['an arm64 Mac', { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', userAgentData: { mobile: false, getHighEntropyValues: async () => ({ platform: 'macOS', architecture: 'arm', bitness: '64' }) } }, 'macos'],
    ['an Intel Mac', { userAgent: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', userAgentData: { getHighEntropyValues: async () => ({ platform: 'macOS', architecture: 'x86', bitness: '64' }) } }, null],
    ['failing high-entropy data', { userAgent: WINDOWS, userAgentData: { getHighEntropyValues: async () => Promise.reject(new Error('no')) } }, null],
    ['Linux', { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' }, null],
  ])('%s → %s', async (_name, probe, expected) => {
    expect(await detectClientPlatform(probe)).toBe(expected);
  });

  it('writes sizes in mebibytes with one decimal', () => {
    expect([sizeInMebibytes(52_428_800), sizeInMebibytes(1_100_000)]).toEqual([50, 1]);
  });
});
