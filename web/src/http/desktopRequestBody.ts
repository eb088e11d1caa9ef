// A request body on its way to the native HTTP facility. A small body rides inline in the start
// call; a larger one is sent in pieces, each after the shell has acknowledged the one before, so
// the shell never holds more than a few pieces and a body of any size fits the command channel.
import { bytesToBase64, type DesktopIpc } from '../platform/ipc';
import { multipartBody } from './multipartBody';
import type { HeaderPairs } from './requestBody';
import type { TransportRequest } from './transport';

/** Bodies up to this size go inline with the start call (one round trip less). */
export const INLINE_BODY_BYTES = 256 * 1024;
/** One piece of a larger body; the shell refuses pieces above 1 MiB. */
export const BODY_PIECE_BYTES = 512 * 1024;

export interface DesktopBody {
  headers: HeaderPairs;
  /** Base64 of a small body, sent with the start call. */
  inline: string | null;
  /** A larger body, declared in the start call and sent in pieces after it. */
  pieces: Blob | null;
}

async function base64Of(blob: Blob): Promise<string> {
  return bytesToBase64(new Uint8Array(await blob.arrayBuffer()));
}

async function sized(headers: HeaderPairs, blob: Blob): Promise<DesktopBody> {
  if (blob.size <= INLINE_BODY_BYTES) return { headers, inline: await base64Of(blob), pieces: null };
  return { headers, inline: null, pieces: blob };
}

export async function desktopBody(request: TransportRequest): Promise<DesktopBody> {
  if (request.body === null) return { headers: request.headers, inline: null, pieces: null };
  // A form is encoded here, with its own boundary in the content type; its files are read piece
  // by piece from where they lie.
  if (request.body instanceof FormData) {
    const form = multipartBody(request.body);
    return sized([...request.headers.filter(([name]) => name.toLowerCase() !== 'content-type'), ['content-type', form.contentType]], form.blob);
  }
  // The standard request object encodes any other body form (text, search parameters, blobs)
  // and supplies the content type it implies. A blob or file is read piece by piece from where it lies.
  const assembled = new Request('http://request.invalid/', { method: 'POST', body: request.body });
  const headers = [...request.headers];
  const named = new Set(headers.map(([name]) => name.toLowerCase()));
  for (const [name, value] of assembled.headers) if (!named.has(name)) headers.push([name, value]);
  return sized(headers, request.body instanceof Blob ? request.body : await assembled.blob());
}

export class BodyReadError extends Error {
  constructor(cause: unknown) {
    super('The request body could not be read', { cause });
    this.name = 'BodyReadError';
  }
}

interface EncodedPiece {
  data: string;
  length: number;
}

async function encodePiece(body: Blob, offset: number): Promise<EncodedPiece> {
  const piece = body.slice(offset, offset + BODY_PIECE_BYTES);
  try {
    return { data: await base64Of(piece), length: piece.size };
  } catch (cause) {
    throw new BodyReadError(cause);
  }
}

/**
 * Sends the pieces of `body` for request `rid`, each when the shell has taken the one before
 * (the next piece is read and encoded meanwhile), and reports the bytes taken so far. Ends
 * quietly when the shell stops taking pieces (the request was cancelled, failed or answered
 * early: the send call says which) or the signal aborts; fails with a `BodyReadError` when the
 * body itself cannot be read.
 */
export async function sendBodyPieces(
  ipc: DesktopIpc,
  rid: number,
  body: Blob,
  signal: AbortSignal,
  onTaken: (loaded: number) => void,
): Promise<void> {
  let offset = 0;
  let next: Promise<EncodedPiece> | null = body.size > 0 ? encodePiece(body, 0) : null;
  while (next) {
    const { data, length }: EncodedPiece = await next;
    if (signal.aborted) return;
    next = offset + length < body.size ? encodePiece(body, offset + length) : null;
    next?.catch(() => undefined);
    try {
      await ipc.invoke('http.fetch_write_body', { rid, offset, data });
    } catch {
      return;
    }
    offset += length;
    onTaken(offset);
  }
}
