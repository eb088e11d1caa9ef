import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setDesktopShellResolver } from '../../platform/appShell';
import { checkDesktopUpdate, downloadPercent, installDesktopUpdate, nextDownloadProgress, type DownloadProgress } from './desktopUpdate';

function bridge(answers: Record<string, unknown>, onDownload?: (emit: (payload: unknown) => void) => void) {
  const calls: string[] = [];
  let progressHandler: ((payload: unknown) => void) | null = null;
  const ipc = {
    invoke: vi.fn(async (name: string) => {
      calls.push(name);
      if (name === 'updater.download_and_install') onDownload?.((p) => progressHandler?.(p));
      const answer = answers[name];
      if (answer instanceof Error) throw answer;
      return answer;
    }),
    listen: vi.fn(async (event: string, handler: (payload: unknown) => void) => {
      calls.push(`listen ${event}`);
      progressHandler = handler;
      return async () => {
        calls.push(`unlisten ${event}`);
        progressHandler = null;
      };
    }),
    emit: vi.fn(),
  };
  vi.stubGlobal('window', { __KEPH_IPC__: ipc });
  return calls;
}

beforeEach(() => setDesktopShellResolver(() => true));
afterEach(() => {
  vi.unstubAllGlobals();
  setDesktopShellResolver(() => false);
});

describe('checkDesktopUpdate', () => {
  it('is unsupported outside the desktop shell', async () => {
    setDesktopShellResolver(() => false);
    await expect(checkDesktopUpdate()).resolves.toEqual({ status: 'unsupported' });
  });
  it('reports no update', async () => {
    bridge({ 'updater.check': null });
    await expect(checkDesktopUpdate()).resolves.toEqual({ status: 'not-available' });
  });
  it('trims the optional texts and keeps the version as it is', async () => {
    bridge({ 'updater.check': { rid: 4, version: ' 0.2.0', currentVersion: ' 0.1.84 ', body: '  ', date: null } });
    await expect(checkDesktopUpdate()).resolves.toMatchObject({
      status: 'available',
      update: { rid: 4 },
      updateInfo: { version: ' 0.2.0', currentVersion: '0.1.84', body: null, date: null },
    });
  });
  it('lets a failed check propagate', async () => {
    bridge({ 'updater.check': new Error('offline') });
    await expect(checkDesktopUpdate()).rejects.toThrow('offline');
  });
});

describe('download progress', () => {
  const start: DownloadProgress = { contentLength: null, downloaded: 0 };
  it.each([
    [{ event: 'Started', data: { contentLength: 1000 } }, { contentLength: 1000, downloaded: 0 }],
    [{ event: 'Started', data: { contentLength: 'x' } }, { contentLength: null, downloaded: 0 }],
    [{ event: 'Progress', data: { chunkLength: 333 } }, { contentLength: null, downloaded: 333 }],
    [{ event: 'Progress', data: { chunkLength: Number.NaN } }, { contentLength: null, downloaded: 0 }],
    [{ event: 'Finished' }, start],
    [{ event: 'Other' }, null],
    ['text', null],
  ])('%j', (event, expected) => {
    expect(nextDownloadProgress(start, event)).toEqual(expected);
  });
  it.each([
    [{ contentLength: 1000, downloaded: 333 }, 33],
    [{ contentLength: 1000, downloaded: 1500 }, 100],
    [{ contentLength: null, downloaded: 10 }, null],
    [null, null],
  ])('percent of %j is %j', (progress, percent) => {
    expect(downloadPercent(progress)).toBe(percent);
  });
});

describe('installDesktopUpdate', () => {
  it('reports progress of its own update, installs, stops listening, then restarts', async () => {
    const calls = bridge({}, (emit) => {
      emit({ rid: 4, event: 'Started', data: { contentLength: 100 } });
      emit({ rid: 9, event: 'Progress', data: { chunkLength: 50 } });
      emit({ rid: 4, event: 'Progress', data: { chunkLength: 40 } });
      emit({ rid: 4, event: 'Finished' });
    });
    const seen: DownloadProgress[] = [];
    await installDesktopUpdate({ rid: 4, version: '1', currentVersion: null, body: null, date: null }, (p) => seen.push(p));
    expect(seen).toEqual([
      { contentLength: 100, downloaded: 0 },
      { contentLength: 100, downloaded: 40 },
      { contentLength: 100, downloaded: 40 },
    ]);
    expect(calls).toEqual(['listen updater://download-progress', 'updater.download_and_install', 'unlisten updater://download-progress', 'process.restart']);
  });
  it('does not restart when installing fails', async () => {
    const calls = bridge({ 'updater.download_and_install': new Error('signature') });
    await expect(installDesktopUpdate({ rid: 1, version: '1', currentVersion: null, body: null, date: null }, () => undefined)).rejects.toThrow('signature');
    expect(calls).not.toContain('process.restart');
  });
});
