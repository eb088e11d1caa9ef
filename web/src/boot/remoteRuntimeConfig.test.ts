import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { getRuntimeConfig, replaceRuntimeConfig } from '../config/runtimeConfig';
import {
  loadRemoteRuntimeConfig,
  mergeRemoteRuntimeConfig,
  REMOTE_CONFIG_CACHE_PREFIX,
  REMOTE_RUNTIME_CONFIG_KEYS,
} from './remoteRuntimeConfig';

const site = { key: 'cn', name: '中国站', consoleUrl: 'https://c.example.com', consoleApiUrl: 'https://api.example.com' };

describe('mergeRemoteRuntimeConfig', () => {
  it('allows exactly the 18 remote keys', () => {
    expect(REMOTE_RUNTIME_CONFIG_KEYS).toHaveLength(18);
  });

  it.each([
    [
      'trims values',
      { runtimeConfig: { VITE_API_BASE_URL: '  https://api.example.com  ' } },
      { VITE_API_BASE_URL: 'https://api.example.com' },
    ],
    ['ignores blank values', { runtimeConfig: { VITE_API_BASE_URL: '   ', VITE_DOC_DOMAIN: '' } }, {}],
    ['ignores non-strings', { runtimeConfig: { VITE_API_USE_MOCK: true, VITE_DOC_DOMAIN: 3 } }, {}],
    [
      'ignores shell, brand, console and monitoring keys',
      {
        runtimeConfig: {
          VITE_APP_SHELL: 'web',
          VITE_PRODUCT_BRAND: 'pelisk',
          VITE_LANTREL_CONSOLE_URL: 'https://x.example.com',
          VITE_RUM_CONFIG: '{}',
        },
      },
      {},
    ],
    [
      'lets the desktop block override the shared block',
      {
        runtimeConfig: { VITE_DOC_DOMAIN: 'shared', VITE_APP_TITLE_EN_US: 'Shared' },
        shells: { desktop: { runtimeConfig: { VITE_DOC_DOMAIN: ' desktop ' } }, web: { runtimeConfig: { VITE_DOC_DOMAIN: 'web' } } },
      },
      { VITE_DOC_DOMAIN: 'desktop', VITE_APP_TITLE_EN_US: 'Shared' },
    ],
    [
      'takes the block\'s empty site list over the top-level one and leaves the setting alone',
      { sourceSites: [site], shells: { desktop: { sourceSites: [] } } },
      {},
    ],
    [
      'writes normalised sites over any configured text',
      { runtimeConfig: { VITE_SOURCE_SITES_JSON: '[]' }, sourceSites: [{ ...site, consoleUrl: 'https://c.example.com/' }] },
      { VITE_SOURCE_SITES_JSON: JSON.stringify([{ key: 'cn', name: '中国站', nameEn: '中国站', consoleUrl: 'https://c.example.com', consoleApiUrl: 'https://api.example.com' }]) },
    ],
  ])('%s', (_name, document, expected) => {
    expect(mergeRemoteRuntimeConfig(document as Record<string, unknown>, 'desktop').runtimeConfig).toEqual(expected);
  });

  it.each([
    [' v12 ', 'v12'],
    ['  ', null],
    [12, null],
    [undefined, null],
  ])('configVersion %j → %j', (configVersion, expected) => {
    expect(mergeRemoteRuntimeConfig({ configVersion }, 'desktop').configVersion).toBe(expected);
  });
});

function memoryStorage(initial: Record<string, string> = {}) {
  const map = new Map(Object.entries(initial));
  return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), map };
}

function reply(status: number, body: string): typeof fetch {
  return vi.fn(async () => new Response(body, { status })) as unknown as typeof fetch;
}

const URL_A = 'https://release.example.com/a.json';
const URL_B = 'https://release.example.com/b.json';
const doc = (title: string) => JSON.stringify({ configVersion: title, runtimeConfig: { VITE_APP_TITLE_EN_US: title } });

describe('loadRemoteRuntimeConfig', () => {
  beforeEach(() => replaceRuntimeConfig({ VITE_APP_SHELL: 'web', VITE_APP_TITLE_EN_US: 'Preset', VITE_DOC_DOMAIN: 'keep' }));
  afterEach(() => {
    replaceRuntimeConfig({});
    vi.useRealTimers();
  });

  it('applies a fresh document over the preset and caches it as received', async () => {
    const storage = memoryStorage();
    const result = await loadRemoteRuntimeConfig({ url: URL_A, storage, fetcher: reply(200, doc('Remote')) });
    expect(result).toEqual({ configVersion: 'Remote', source: 'remote', status: 'applied' });
    expect(getRuntimeConfig()).toEqual({ VITE_APP_SHELL: 'web', VITE_APP_TITLE_EN_US: 'Remote', VITE_DOC_DOMAIN: 'keep' });
    expect(storage.map.get(REMOTE_CONFIG_CACHE_PREFIX + URL_A)).toBe(doc('Remote'));
  });

  it('fetches without the HTTP cache', async () => {
    const fetcher = reply(200, '{}');
    await loadRemoteRuntimeConfig({ url: URL_A, storage: memoryStorage(), fetcher });
    expect(fetcher).toHaveBeenCalledWith(URL_A, expect.objectContaining({ cache: 'no-store' }));
  });

  it.each([
    ['a 500', reply(500, doc('Server'))],
    ['a body that is not JSON', reply(200, '<html>')],
    ['"[]"', reply(200, '[]')],
    ['"null"', reply(200, 'null')],
    ['a network failure', vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))) as unknown as typeof fetch],
  ])('falls back to the same URL\'s cache on %s', async (_name, fetcher) => {
    const storage = memoryStorage({
      [REMOTE_CONFIG_CACHE_PREFIX + URL_A]: doc('Cached A'),
      [REMOTE_CONFIG_CACHE_PREFIX + URL_B]: doc('Cached B'),
    });
    const result = await loadRemoteRuntimeConfig({ url: URL_A, storage, fetcher });
    expect(result).toEqual({ configVersion: 'Cached A', source: 'cache', status: 'applied' });
    expect(getRuntimeConfig().VITE_APP_TITLE_EN_US).toBe('Cached A');
    expect(storage.map.get(REMOTE_CONFIG_CACHE_PREFIX + URL_A)).toBe(doc('Cached A'));
  });

  it('never reads another URL\'s cache entry', async () => {
    const storage = memoryStorage({ [REMOTE_CONFIG_CACHE_PREFIX + URL_B]: doc('Cached B') });
    const result = await loadRemoteRuntimeConfig({ url: URL_A, storage, fetcher: reply(500, '') });
    expect(result).toEqual({ configVersion: null, source: 'none', status: 'skipped' });
    expect(getRuntimeConfig().VITE_APP_TITLE_EN_US).toBe('Preset');
  });

  it('skips a corrupt cache entry', async () => {
    const storage = memoryStorage({ [REMOTE_CONFIG_CACHE_PREFIX + URL_A]: '{oops' });
    const result = await loadRemoteRuntimeConfig({ url: URL_A, storage, fetcher: reply(503, '') });
    expect(result.source).toBe('none');
  });

  it('gives up after the time limit, covering a body that never ends, and uses the cache', async () => {
    vi.useFakeTimers();
    let aborted = false;
    const fetcher = vi.fn(async (_url: string, init: RequestInit) => {
      init.signal?.addEventListener('abort', () => {
        aborted = true;
      });
      const body = new ReadableStream({ start() {} });
      return new Response(body, { status: 200 });
    }) as unknown as typeof fetch;
    const storage = memoryStorage({ [REMOTE_CONFIG_CACHE_PREFIX + URL_A]: doc('Cached A') });
    const pending = loadRemoteRuntimeConfig({ url: URL_A, storage, fetcher, timeoutMs: 4_000 });
    await vi.advanceTimersByTimeAsync(3_999);
    expect(aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await expect(pending).resolves.toEqual({ configVersion: 'Cached A', source: 'cache', status: 'applied' });
    expect(aborted).toBe(true);
  });

  it('does nothing without a URL', async () => {
    const fetcher = reply(200, '{}');
    await expect(loadRemoteRuntimeConfig({ url: '', fetcher })).resolves.toEqual({
      configVersion: null,
      source: 'none',
      status: 'skipped',
    });
    expect(fetcher).not.toHaveBeenCalled();
  });

  it('survives a storage that refuses writes', async () => {
    const storage = {
      getItem: () => null,
      setItem: () => {
        throw new Error('quota');
      },
    };
    await expect(loadRemoteRuntimeConfig({ url: URL_A, storage, fetcher: reply(200, doc('R')) })).resolves.toMatchObject({
      source: 'remote',
    });
  });
});
