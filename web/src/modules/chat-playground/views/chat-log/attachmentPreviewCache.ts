import type { ChatMessage, MessageAttachment } from '../../../../chat';

export const PREVIEW_BLOB_MAX_BYTES = 67_108_864;
export const PREVIEW_MAX_ENTRIES = 100;
export const PREVIEW_TOTAL_MAX_BYTES = 67_108_864;

export function attachmentPreviewKey(scopeKey: string, message: ChatMessage, attachment: MessageAttachment, attachmentIndex: number): string {
  const source = attachment.kind === 'internal_asset' ? attachment.assetUuid : [attachment.platform, attachment.channelUuid, attachment.key, attachment.sourceMessageId ?? ''].join(':');
  return [scopeKey, message.messageUuid ?? message.id, attachmentIndex, attachment.type, source].join('\u0000');
}

interface Entry {
  url: string;
  bytes: number;
}

/**
 * Object URLs of image and video previews for one panel: at most 100 and 64 MiB in all, the
 * oldest released first, loads in flight shared, everything released with `clear`.
 */
export class AttachmentPreviewCache {
  readonly #entries = new Map<string, Entry>();
  readonly #inflight = new Map<string, Promise<string | undefined>>();
  #bytes = 0;
  #closed = false;

  constructor(
    private readonly createUrl: (blob: Blob) => string = (blob) => URL.createObjectURL(blob),
    private readonly revokeUrl: (url: string) => void = (url) => URL.revokeObjectURL(url),
  ) {}

  get(key: string): string | undefined {
    const entry = this.#entries.get(key);
    if (!entry) return undefined;
    this.#entries.delete(key);
    this.#entries.set(key, entry);
    return entry.url;
  }

  load(key: string, fetchBlob: () => Promise<Blob | undefined>): Promise<string | undefined> {
    const known = this.get(key);
    if (known) return Promise.resolve(known);
    const pending = this.#inflight.get(key);
    if (pending) return pending;
    const request = fetchBlob().then(
      (blob) => {
        this.#inflight.delete(key);
        if (!blob || this.#closed || blob.size > PREVIEW_BLOB_MAX_BYTES) return undefined;
        const url = this.createUrl(blob);
        this.#entries.set(key, { url, bytes: blob.size });
        this.#bytes += blob.size;
        this.#evict(key);
        return this.#entries.has(key) ? url : undefined;
      },
      () => {
        this.#inflight.delete(key);
        return undefined;
      },
    );
    this.#inflight.set(key, request);
    return request;
  }

  #evict(keep: string): void {
    for (const [key, entry] of this.#entries) {
      if (this.#entries.size <= PREVIEW_MAX_ENTRIES && this.#bytes <= PREVIEW_TOTAL_MAX_BYTES) return;
      if (key === keep && this.#entries.size === 1) return;
      this.#entries.delete(key);
      this.#bytes -= entry.bytes;
      this.revokeUrl(entry.url);
    }
  }

  get size(): number {
    return this.#entries.size;
  }

  clear(): void {
    this.#closed = true;
    for (const entry of this.#entries.values()) this.revokeUrl(entry.url);
    this.#entries.clear();
    this.#inflight.clear();
    this.#bytes = 0;
  }
}
