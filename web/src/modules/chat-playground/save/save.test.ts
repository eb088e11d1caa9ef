// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

import { base64ToBytes, setDesktopShellResolver } from '../../../platform';
import { downloadViaAnchor, safeDownloadName, saveFileNatively, saveOrDownload, SAVE_PIECE_BYTES } from './index';

// The test document's Blob has no arrayBuffer(); browsers and the desktop web view do.
if (!Blob.prototype.arrayBuffer) {
  Blob.prototype.arrayBuffer = function arrayBuffer(this: Blob) {
    return new Promise<ArrayBuffer>((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.onerror = () => reject(reader.error);
      reader.readAsArrayBuffer(this);
    });
  };
}

afterEach(() => {
  delete (window as { __KEPH_IPC__?: unknown }).__KEPH_IPC__;
  setDesktopShellResolver(() => false);
  vi.useRealTimers();
});

describe('safeDownloadName', () => {
  it.each([
    ['report.pdf', 'report.pdf'],
    ['../../etc/passwd', 'passwd'],
    ['C:\\Users\\me\\evil.exe', 'evil.exe'],
    ['...hidden', 'hidden'],
    ['a<b>c:"d"|e?*.txt', 'abcde.txt'],
    ['line\nbreak\u0007.txt', 'linebreak.txt'],
    ['', 'download'],
    ['..', 'download'],
    ['/', 'download'],
    [undefined, 'download'],
  ])('%j → %s', (name, expected) => {
    expect(safeDownloadName(name)).toBe(expected);
  });

  it('cuts to 255 UTF-8 bytes keeping the extension and whole characters', () => {
    const name = safeDownloadName(`${'报'.repeat(200)}.xlsx`);
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(255);
    expect(name.endsWith('.xlsx')).toBe(true);
    expect(name).not.toContain('\ufffd');
  });
});

function fakeDesktop(answers: { chosen: unknown; failWrite?: boolean }) {
  const calls: { name: string; args: Record<string, unknown> }[] = [];
  setDesktopShellResolver(() => true);
  (window as { __KEPH_IPC__?: unknown }).__KEPH_IPC__ = {
    invoke: async (name: string, args: Record<string, unknown>) => {
      calls.push({ name, args });
      if (name === 'dialog.save') return answers.chosen;
      if (answers.failWrite) throw new Error('disk full');
      return null;
    },
    listen: async () => async () => {},
    emit: async () => {},
  };
  return calls;
}

describe('saveFileNatively', () => {
  it('is false outside the desktop shell', async () => {
    setDesktopShellResolver(() => false);
    expect(await saveFileNatively(new Blob(['x']), 'a.txt')).toBe(false);
  });

  it('writes the chosen file in pieces, byte for byte', async () => {
    const calls = fakeDesktop({ chosen: '/home/me/Downloads/a.bin' });
    const bytes = new Uint8Array(SAVE_PIECE_BYTES * 2 + 5).map((_, i) => i % 251);
    expect(await saveFileNatively(new Blob([bytes]), '../a.bin')).toBe(true);
    expect(calls[0]).toEqual({ name: 'dialog.save', args: { defaultPath: 'a.bin', title: 'a.bin', canCreateDirectories: true } });
    const writes = calls.slice(1);
    expect(writes.map((w) => (w.args.options as { append: boolean }).append)).toEqual([false, true, true]);
    const written = writes.flatMap((w) => [...base64ToBytes(w.args.data as string)]);
    expect(written).toEqual([...bytes]);
  });

  it('writes nothing and reports success when the dialog is cancelled', async () => {
    const calls = fakeDesktop({ chosen: null });
    expect(await saveFileNatively(new Blob(['x']), 'a.txt')).toBe(true);
    expect(calls.map((c) => c.name)).toEqual(['dialog.save']);
  });

  it('is false when a write fails', async () => {
    fakeDesktop({ chosen: '/tmp/a.txt', failWrite: true });
    expect(await saveFileNatively(new Blob(['x']), 'a.txt')).toBe(false);
  });

  it('still writes an empty file', async () => {
    const calls = fakeDesktop({ chosen: '/tmp/empty.txt' });
    expect(await saveFileNatively(new Blob([]), 'empty.txt')).toBe(true);
    expect(calls.filter((c) => c.name === 'fs.write_file')).toHaveLength(1);
  });
});

describe('browser download', () => {
  it('names the download safely and revokes its URL after a minute', async () => {
    vi.useFakeTimers();
    setDesktopShellResolver(() => false);
    const created = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:test/1');
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clicks: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push(this);
    });
    await saveOrDownload(new Blob(['x']), '../../secret/.env', 'failed');
    expect(created).toHaveBeenCalledTimes(1);
    expect(clicks[0]!.download).toBe('env');
    expect(clicks[0]!.rel).toBe('noopener');
    expect(clicks[0]!.isConnected).toBe(false);
    vi.advanceTimersByTime(59_999);
    expect(revoked).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoked).toHaveBeenCalledWith('blob:test/1');
  });

  it('returns the object URL it clicked', () => {
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:test/2');
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    expect(downloadViaAnchor(new Blob(['x']), 'a.txt')).toBe('blob:test/2');
  });
});
