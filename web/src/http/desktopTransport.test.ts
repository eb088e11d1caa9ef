import { describe, expect, it, vi } from 'vitest';

import { bytesToBase64 } from '../platform/ipc';
import { isHttpError } from './HttpError';
import { httpClient } from './httpClient';
import { runInDesktopShell } from './testSupport';

interface Call {
  name: string;
  args: Record<string, unknown> | undefined;
}

/** A stand-in for the shell's bridge: answers the HTTP facility's commands from a script. */
function fakeBridge(options: { status?: number; pieces?: string[]; sendBlocks?: boolean; readBlocksAfter?: number } = {}) {
  const calls: Call[] = [];
  const encoder = new TextEncoder();
  const pieces = [...(options.pieces ?? [])];
  let reads = 0;
  const piece = (data: Uint8Array, flag: number) => {
    const out = new Uint8Array(data.length + 1);
    out.set(data);
    out[data.length] = flag;
    return bytesToBase64(out);
  };
  const ipc = {
    invoke: vi.fn(async (name: string, args?: Record<string, unknown>) => {
      calls.push({ name, args });
      switch (name) {
        case 'http.fetch':
          return 7;
        case 'http.fetch_send':
          if (options.sendBlocks) return new Promise(() => undefined);
          return {
            status: options.status ?? 200,
            statusText: 'OK',
            url: String(calls[0]?.args?.url),
            headers: [['Content-Type', 'application/json'], ['X-Trace-Id', 'native'], ['Bad Name', 'x'], ['X-Bad-Value', 'a\nb']],
            rid: 8,
          };
        case 'http.fetch_read_body': {
          reads += 1;
          if (options.readBlocksAfter !== undefined && reads > options.readBlocksAfter) return new Promise(() => undefined);
          const next = pieces.shift();
          return next === undefined ? piece(new Uint8Array(), 1) : piece(encoder.encode(next), 0);
        }
        default:
          return null;
      }
    }),
    listen: vi.fn(),
    emit: vi.fn(),
  };
  vi.stubGlobal('window', { __KEPH_IPC__: ipc });
  return calls;
}

const names = (calls: Call[]) => calls.map((c) => c.name);

runInDesktopShell();

describe('desktop transport', () => {
  it('starts, sends and reads pieces with the flag byte, with headers and body as base64', async () => {
    const calls = fakeBridge({ pieces: ['{"a":', '1}'] });
    await expect(httpClient.post('/api/v1/x', { body: { q: 'é' }, headers: { 'x-ai-auth-token': 't' } })).resolves.toEqual({ a: 1 });
    expect(names(calls)).toEqual(['http.fetch', 'http.fetch_send', 'http.fetch_read_body', 'http.fetch_read_body', 'http.fetch_read_body']);
    expect(calls[0]?.args).toEqual({
      method: 'POST',
      url: 'https://api.example.com/api/v1/x',
      headers: [
        ['x-ai-auth-token', 't'],
        ['Accept', 'application/json'],
        ['Content-Type', 'application/json'],
      ],
      body: bytesToBase64(new TextEncoder().encode('{"q":"é"}')),
    });
    expect(calls[1]?.args).toEqual({ rid: 7 });
    expect(calls[2]?.args).toEqual({ rid: 8 });
  });

  it('sends no body for a GET and reads no body for a 204', async () => {
    const calls = fakeBridge({ status: 204 });
    await expect(httpClient.get('/x')).resolves.toBeNull();
    expect(calls[0]?.args?.body).toBeNull();
    expect(names(calls)).toEqual(['http.fetch', 'http.fetch_send']);
  });

  it('adds the multipart content type of form data', async () => {
    const calls = fakeBridge({ pieces: ['{}'] });
    const form = new FormData();
    form.append('file', 'content');
    await httpClient.post('/upload', { body: form });
    const headers = calls[0]?.args?.headers as Array<[string, string]>;
    expect(headers.find(([n]) => n === 'content-type')?.[1]).toMatch(/^multipart\/form-data; boundary=/);
  });

  it('maps a non-2xx reply like the browser transport', async () => {
    fakeBridge({ status: 404, pieces: ['{"code":404}'] });
    const error = await httpClient.get('/x').catch((e: unknown) => e);
    expect(isHttpError(error) && error).toMatchObject({ kind: 'notFound', traceId: 'native' });
  });

  it('cancels the request when aborted while sending', async () => {
    const calls = fakeBridge({ sendBlocks: true });
    const controller = new AbortController();
    const pending = httpClient.get('/x', { signal: controller.signal }).catch((e: unknown) => e);
    await vi.waitFor(() => expect(names(calls)).toContain('http.fetch_send'));
    controller.abort();
    expect(await pending).toMatchObject({ kind: 'cancelled' });
    expect(names(calls)).toEqual(['http.fetch', 'http.fetch_send', 'http.fetch_cancel']);
    expect(calls[2]?.args).toEqual({ rid: 7 });
  });

  it('never starts a request whose signal is already aborted', async () => {
    const calls = fakeBridge();
    const controller = new AbortController();
    controller.abort();
    expect(await httpClient.get('/x', { signal: controller.signal }).catch((e: unknown) => e)).toMatchObject({ kind: 'cancelled' });
    expect(calls).toEqual([]);
  });

  it('cancels the body when a stream is aborted or stopped', async () => {
    const calls = fakeBridge({ pieces: ['{"n":1}\n', '{"n":2}\n'], readBlocksAfter: 2 });
    const controller = new AbortController();
    const seen: unknown[] = [];
    const run = (async () => {
      for await (const line of httpClient.streamJsonLines('/s', { signal: controller.signal })) {
        seen.push(line);
        if (seen.length === 2) controller.abort();
      }
    })().catch((e: unknown) => e);
    expect(await run).toMatchObject({ kind: 'cancelled' });
    expect(seen).toEqual([{ n: 1 }, { n: 2 }]);
    expect(names(calls).filter((n) => n === 'http.fetch_cancel_body')).toHaveLength(1);
    expect(calls.find((c) => c.name === 'http.fetch_cancel_body')?.args).toEqual({ rid: 8 });
    expect(names(calls)).not.toContain('http.fetch_cancel');
  });

  it('fails every request with a plain error while the command channel is missing', async () => {
    vi.stubGlobal('window', {});
    const first = await httpClient.get('/x').catch((e: unknown) => e);
    expect(first).toBeInstanceOf(Error);
    expect(isHttpError(first)).toBe(false);
    expect((first as Error).message).toMatch(/HTTP facility is unavailable in the desktop shell/);
    fakeBridge();
    expect(await httpClient.get('/x').catch((e: unknown) => e)).toBe(first);
  });
});
