// Requests of the desktop shell go through the native HTTP facility over the command channel
// instead of the web view's network stack: start, send (with a large body in pieces alongside),
// then read the reply body piece by piece.
import { base64ToBytes, getDesktopIpc, type DesktopIpc } from '../platform/ipc';
import { desktopBody, sendBodyPieces } from './desktopRequestBody';
import type { HeaderPairs } from './requestBody';
import type { Transport } from './transport';
import { reportUploadProgress } from './uploadProgress';

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

interface SendAnswer {
  status: number;
  statusText: string;
  url: string;
  headers: HeaderPairs;
  rid: number;
}

function abortError(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

function bodyStream(ipc: DesktopIpc, bodyRid: number, signal: AbortSignal): ReadableStream<Uint8Array> {
  let done = false;
  const cancelBody = () => {
    if (done) return;
    done = true;
    void ipc.invoke('http.fetch_cancel_body', { rid: bodyRid }).catch(() => undefined);
  };
  let onAbort: (() => void) | null = null;
  return new ReadableStream<Uint8Array>({
    start(controller) {
      onAbort = () => {
        cancelBody();
        try {
          controller.error(abortError(signal));
        } catch {
          // already closed
        }
      };
      signal.addEventListener('abort', onAbort, { once: true });
    },
    async pull(controller) {
      for (;;) {
        if (signal.aborted) throw abortError(signal);
        let piece: Uint8Array;
        try {
          piece = base64ToBytes(String(await ipc.invoke('http.fetch_read_body', { rid: bodyRid })));
        } catch (error) {
          cancelBody();
          if (onAbort) signal.removeEventListener('abort', onAbort);
          throw signal.aborted ? abortError(signal) : error;
        }
        if (signal.aborted) return; // the abort handler has already failed the stream
        const ended = piece.length === 0 || piece[piece.length - 1] === 1;
        if (ended) {
          done = true;
          if (onAbort) signal.removeEventListener('abort', onAbort);
          controller.close();
          return;
        }
        if (piece.length > 1) {
          controller.enqueue(piece.subarray(0, piece.length - 1));
          return;
        }
      }
    },
    cancel() {
      cancelBody();
      if (onAbort) signal.removeEventListener('abort', onAbort);
    },
  });
}

function base64Size(text: string): number {
  const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
  return (text.length / 4) * 3 - padding;
}

function replyHeaders(pairs: HeaderPairs): Headers {
  const headers = new Headers();
  for (const [name, value] of Array.isArray(pairs) ? pairs : []) {
    try {
      headers.append(name, value);
    } catch {
      // A header the page's Headers cannot hold (an invalid name or value) is left out rather
      // than failing the whole reply.
    }
  }
  return headers;
}

function makeResponse(answer: SendAnswer, body: ReadableStream<Uint8Array> | null): Response {
  const response = new Response(body, { status: answer.status, statusText: answer.statusText, headers: replyHeaders(answer.headers) });
  Object.defineProperty(response, 'url', { value: answer.url });
  return response;
}

export function createDesktopTransport(): Transport {
  const ipc = getDesktopIpc();
  if (!ipc) throw new Error('The desktop command channel is missing');

  return async (request) => {
    const { signal } = request;
    if (signal.aborted) throw abortError(signal);
    const { headers, inline, pieces } = await desktopBody(request);
    if (signal.aborted) throw abortError(signal);

    const rid = Number(
      await ipc.invoke('http.fetch', {
        method: request.method,
        url: request.url,
        headers,
        body: inline,
        ...(pieces ? { bodyLength: pieces.size } : {}),
      }),
    );
    let sent = false;
    const cancel = () => {
      if (!sent) void ipc.invoke('http.fetch_cancel', { rid }).catch(() => undefined);
    };
    if (signal.aborted) {
      cancel();
      throw abortError(signal);
    }
    // The abort ends the wait at once; the facility's cancel then releases the transfer.
    let onAbort: () => void = cancel;
    const aborted = new Promise<never>((_, reject) => {
      onAbort = () => {
        cancel();
        reject(abortError(signal));
      };
    });
    aborted.catch(() => undefined);
    signal.addEventListener('abort', onAbort, { once: true });
    const sending = ipc.invoke('http.fetch_send', { rid });
    // A body that cannot be read ends the request: the shell would otherwise wait for it.
    const uploading = pieces
      ? sendBodyPieces(ipc, rid, pieces, signal, (loaded) => reportUploadProgress(request.onUploadProgress, loaded, pieces.size)).then(
          () => new Promise<never>(() => undefined),
          (error: unknown) => {
            cancel();
            throw error;
          },
        )
      : aborted;
    uploading.catch(() => undefined);
    let answer: SendAnswer;
    try {
      answer = (await Promise.race([sending, aborted, uploading])) as SendAnswer;
    } catch (error) {
      throw signal.aborted ? abortError(signal) : error;
    } finally {
      sent = true;
      signal.removeEventListener('abort', onAbort);
    }
    if (signal.aborted) {
      if (!NULL_BODY_STATUSES.has(answer.status)) void ipc.invoke('http.fetch_cancel_body', { rid: answer.rid }).catch(() => undefined);
      throw abortError(signal);
    }
    if (inline !== null) {
      const size = base64Size(inline);
      reportUploadProgress(request.onUploadProgress, size, size);
    }
    const stream = NULL_BODY_STATUSES.has(answer.status) ? null : bodyStream(ipc, answer.rid, signal);
    return makeResponse(answer, stream);
  };
}
