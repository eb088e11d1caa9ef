// A package reply read into one buffer: sized up front from the entry's `size` (else the
// reply's Content-Length), so the bytes are held once, with the progress of each piece.

// A size from the marketplace is outside input: it sizes the first buffer only up to this.
const MAX_PREALLOCATE = 256 * 1024 * 1024;
// A body without a known size is read up to this; the digest check then refuses it.
const MAX_UNSIZED_BYTES = 1024 * 1024 * 1024;

/** Reads a reply body once into one buffer, reporting progress as a fraction when the size is known. */
export async function readPackageBody(reply: Response, expected: number | undefined, onProgress: (fraction: number | null) => void): Promise<Uint8Array<ArrayBuffer>> {
  const lengthHeader = Number(reply.headers.get('content-length'));
  const total = expected && expected > 0 ? expected : Number.isSafeInteger(lengthHeader) && lengthHeader > 0 ? lengthHeader : undefined;
  if (!reply.body) return new Uint8Array(await reply.arrayBuffer());
  const reader = reply.body.getReader();
  let buffer = new Uint8Array(Math.min(total ?? 64 * 1024, MAX_PREALLOCATE));
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    // Past the announced size the package cannot match: stop instead of holding the rest.
    const limit = total ?? MAX_UNSIZED_BYTES;
    if (length + value.byteLength > limit) {
      await reader.cancel().catch(() => undefined);
      // One byte more than the limit: enough to fail the size check, no more.
      const overflow = new Uint8Array(limit + 1);
      overflow.set(buffer.subarray(0, length));
      overflow.set(value.subarray(0, limit + 1 - length), length);
      return overflow;
    }
    if (length + value.byteLength > buffer.byteLength) {
      const grown = new Uint8Array(Math.max(buffer.byteLength * 2, length + value.byteLength));
      grown.set(buffer.subarray(0, length));
      buffer = grown;
    }
    buffer.set(value, length);
    length += value.byteLength;
    onProgress(total ? Math.min(1, length / total) : null);
  }
  return length === buffer.byteLength ? buffer : buffer.subarray(0, length);
}
