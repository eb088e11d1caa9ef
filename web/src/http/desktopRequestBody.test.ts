import { describe, expect, it, vi } from 'vitest';

import { base64ToBytes, bytesToBase64 } from '../platform/ipc';
import { BODY_PIECE_BYTES, INLINE_BODY_BYTES } from './desktopRequestBody';
import { httpClient } from './httpClient';
import { runInDesktopShell } from './testSupport';
import type { UploadProgress } from './uploadProgress';

interface Call {
  name: string;
  args: Record<string, unknown>;
}

interface BridgeOptions {
  /** Answers the write of this piece (0-based) with the given outcome; others are taken at once. */
  hold?: { piece: number; outcome: 'never' | 'refuse' };
}

/**
 * A stand-in for the shell's HTTP facility that takes a body in pieces as the shell does: it
 * checks each piece's place, counts how many writes are open at once, and answers the send
 * once the whole declared body is in (or fails it when the request is cancelled).
 */
function uploadBridge(options: BridgeOptions = {}) {
  const calls: Call[] = [];
  const received: Uint8Array[] = [];
  let declared = 0;
  let got = 0;
  let open = 0;
  let mostOpen = 0;
  let finishSend: ((answer: unknown) => void) | null = null;
  let failSend: ((error: Error) => void) | null = null;
  const answer = { status: 200, statusText: 'OK', url: 'https://api.example.com/up', headers: [], rid: 8 };
  const ipc = {
    invoke: vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
      calls.push({ name, args });
      switch (name) {
        case 'http.fetch':
          declared = typeof args.bodyLength === 'number' ? args.bodyLength : 0;
          return 7;
        case 'http.fetch_send':
          if (declared === 0) return answer;
          return new Promise((resolve, reject) => {
            finishSend = resolve;
            failSend = reject;
          });
        case 'http.fetch_write_body': {
          const index = received.length;
          expect(args.offset).toBe(got);
          const piece = base64ToBytes(String(args.data));
          received.push(piece);
          got += piece.length;
          open += 1;
          mostOpen = Math.max(mostOpen, open);
          if (options.hold?.piece === index) {
            if (options.hold.outcome === 'never') return new Promise(() => undefined);
            open -= 1;
            failSend?.(new Error('request body: the server went away'));
            throw new Error('the request has ended');
          }
          await new Promise((resolve) => setTimeout(resolve, 1));
          open -= 1;
          if (got === declared) finishSend?.(answer);
          return got;
        }
        case 'http.fetch_cancel':
          failSend?.(new Error('request cancelled'));
          return null;
        case 'http.fetch_read_body':
          return bytesToBase64(new Uint8Array([1]));
        default:
          return null;
      }
    }),
    listen: vi.fn(),
    emit: vi.fn(),
  };
  vi.stubGlobal('window', { __KEPH_IPC__: ipc });
  return {
    calls,
    body: () => {
      const out = new Uint8Array(got);
      let at = 0;
      for (const piece of received) {
        out.set(piece, at);
        at += piece.length;
      }
      return out;
    },
    mostOpen: () => mostOpen,
  };
}

function pattern(size: number): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(size);
  for (let i = 0; i < size; i += 1) out[i] = (i * 31 + (i >> 11)) & 0xff;
  return out;
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

const names = (calls: Call[]) => calls.map((c) => c.name);

runInDesktopShell();

describe('desktop request bodies', () => {
  it('sends a large body in pieces, one at a time, byte for byte, reporting each', async () => {
    const bridge = uploadBridge();
    const bytes = pattern(2 * BODY_PIECE_BYTES + 12_345);
    const progress: UploadProgress[] = [];
    await httpClient.post('/up', {
      body: new Blob([bytes], { type: 'application/zip' }),
      onUploadProgress: (p) => progress.push(p),
    });
    const start = bridge.calls[0]?.args;
    expect(start).toMatchObject({ body: null, bodyLength: bytes.length });
    expect(start?.headers).toContainEqual(['content-type', 'application/zip']);
    expect(sameBytes(bridge.body(), bytes)).toBe(true);
    expect(bridge.mostOpen()).toBe(1);
    expect(progress).toEqual([
      { loaded: BODY_PIECE_BYTES, total: bytes.length },
      { loaded: 2 * BODY_PIECE_BYTES, total: bytes.length },
      { loaded: bytes.length, total: bytes.length },
    ]);
  });

  it('sends form data in pieces with its multipart type', async () => {
    const bridge = uploadBridge();
    const form = new FormData();
    form.append('file', new Blob([pattern(INLINE_BODY_BYTES + 1)]), 'big.bin');
    await httpClient.post('/up', { body: form });
    const headers = bridge.calls[0]?.args.headers as Array<[string, string]>;
    const type = headers.find(([n]) => n === 'content-type')?.[1] ?? '';
    expect(type).toMatch(/^multipart\/form-data; boundary=/);
    const text = new TextDecoder('latin1').decode(bridge.body());
    expect(text).toContain('filename="big.bin"');
    expect(bridge.calls[0]?.args.bodyLength).toBe(bridge.body().length);
  });

  it('keeps a small body inline and reports it once the reply has come', async () => {
    const bridge = uploadBridge();
    const progress: UploadProgress[] = [];
    await httpClient.post('/up', { body: { a: 1 }, onUploadProgress: (p) => progress.push(p) });
    expect(names(bridge.calls)).not.toContain('http.fetch_write_body');
    expect(bridge.calls[0]?.args).not.toHaveProperty('bodyLength');
    expect(progress).toEqual([{ loaded: 7, total: 7 }]);
  });

  it('a listener that throws does not fail the request', async () => {
    uploadBridge();
    const listener = vi.fn(() => {
      throw new Error('display broke');
    });
    await expect(httpClient.post('/up', { body: new Blob([pattern(INLINE_BODY_BYTES + 10)]), onUploadProgress: listener })).resolves.toBe('');
    expect(listener).toHaveBeenCalled();
  });

  it('cancels the request when aborted mid-upload and sends nothing more', async () => {
    const bridge = uploadBridge({ hold: { piece: 1, outcome: 'never' } });
    const controller = new AbortController();
    const pending = httpClient.post('/up', { body: new Blob([pattern(4 * BODY_PIECE_BYTES)]), signal: controller.signal }).catch((e: unknown) => e);
    await vi.waitFor(() => expect(names(bridge.calls).filter((n) => n === 'http.fetch_write_body')).toHaveLength(2));
    controller.abort();
    expect(await pending).toMatchObject({ kind: 'cancelled' });
    expect(bridge.calls.find((c) => c.name === 'http.fetch_cancel')?.args).toEqual({ rid: 7 });
    expect(names(bridge.calls).filter((n) => n === 'http.fetch_write_body')).toHaveLength(2);
  });

  it('stops sending when the shell refuses a piece and reports the request failure', async () => {
    const bridge = uploadBridge({ hold: { piece: 1, outcome: 'refuse' } });
    const error = await httpClient.post('/up', { body: new Blob([pattern(4 * BODY_PIECE_BYTES)]) }).catch((e: unknown) => e);
    expect(error).toMatchObject({ kind: 'network' });
    expect(names(bridge.calls).filter((n) => n === 'http.fetch_write_body')).toHaveLength(2);
  });

  it('cancels the request when the body cannot be read', async () => {
    const bridge = uploadBridge();
    class UnreadableBlob extends Blob {
      override slice(): Blob {
        return { arrayBuffer: () => Promise.reject(new Error('NotReadableError')), size: 1 } as unknown as Blob;
      }
    }
    const error = await httpClient.post('/up', { body: new UnreadableBlob([pattern(INLINE_BODY_BYTES + 1)]) }).catch((e: unknown) => e);
    expect(error).toMatchObject({ kind: 'network' });
    expect(names(bridge.calls)).toContain('http.fetch_cancel');
  });
});
