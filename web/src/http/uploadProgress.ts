// Progress of a request body on its way out, for callers that show it (attachment cards).

export interface UploadProgress {
  /** Bytes of the body sent so far. */
  loaded: number;
  /** Bytes of the whole body. */
  total: number;
}

export type UploadProgressListener = (progress: UploadProgress) => void;

/** Hands one report to the caller; a listener that throws never fails the request. */
export function reportUploadProgress(listener: UploadProgressListener | undefined, loaded: number, total: number): void {
  if (!listener) return;
  try {
    listener({ loaded, total });
  } catch {
    // the caller's display problem, not the request's
  }
}

const encoder = new TextEncoder();

/**
 * The size of a body in the forms the client sends, where it is known without reading the body:
 * a form counts the sizes of its fields and files (the multipart framing is left out), a stream
 * has no size.
 */
export function knownBodySize(body: BodyInit | null): number | null {
  if (body === null) return null;
  if (typeof body === 'string') return encoder.encode(body).length;
  if (body instanceof Blob) return body.size;
  if (body instanceof ArrayBuffer || ArrayBuffer.isView(body)) return body.byteLength;
  if (body instanceof URLSearchParams) return encoder.encode(body.toString()).length;
  if (body instanceof FormData) {
    let size = 0;
    for (const [, value] of body) size += typeof value === 'string' ? encoder.encode(value).length : value.size;
    return size;
  }
  return null;
}
