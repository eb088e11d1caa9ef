const MAX_BYTES = 255;
const FALLBACK = 'download';
const encoder = new TextEncoder();

function byteLength(text: string): number {
  return encoder.encode(text).length;
}

/** Cuts a text to at most `limit` UTF-8 bytes without splitting a character. */
function cutToBytes(text: string, limit: number): string {
  let out = '';
  let used = 0;
  for (const char of text) {
    const size = byteLength(char);
    if (used + size > limit) break;
    out += char;
    used += size;
  }
  return out;
}

/**
 * A file name from an agent or a server as a safe base name: its last path component, without
 * control characters, characters that file systems refuse, or leading dots, at most 255 UTF-8
 * bytes with its extension kept; "download" when nothing usable remains.
 */
export function safeDownloadName(name: string | undefined): string {
  const last = (name ?? '').split(/[\\/]/).pop() ?? '';
  const cleaned = last
    // eslint-disable-next-line no-control-regex -- control characters are exactly what is refused here
    .replace(/[\u0000-\u001f\u007f-\u009f<>:"|?*]/g, '')
    .trim()
    .replace(/^\.+/, '')
    .trim();
  if (!cleaned || /^\.+$/.test(cleaned)) return FALLBACK;
  if (byteLength(cleaned) <= MAX_BYTES) return cleaned;
  const dot = cleaned.lastIndexOf('.');
  const extension = dot > 0 && cleaned.length - dot <= 16 ? cleaned.slice(dot) : '';
  const stem = cutToBytes(cleaned.slice(0, cleaned.length - extension.length), MAX_BYTES - byteLength(extension)).trimEnd();
  return stem ? `${stem}${extension}` : FALLBACK;
}
