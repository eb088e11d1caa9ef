// Reply-run summaries are asked for in batches: the first queued session starts a short wait,
// and one request then covers everything queued meanwhile. A session answers only to the latest
// batch that asked for it, so a slow older reply never overwrites a newer one.
import type { JsonRecord } from '../../../../chat';

export const SUMMARY_FLUSH_MS = 100;

export class SummaryQueue {
  private queued = new Set<string>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private readonly askedBy = new Map<string, number>();
  private flushes = 0;
  private disposed = false;

  constructor(
    private readonly fetch: (sessionUuids: readonly string[]) => Promise<Map<string, JsonRecord>>,
    private readonly apply: (sessionUuid: string, entry: JsonRecord) => void,
  ) {}

  add(sessionUuid: string): void {
    const uuid = sessionUuid.trim();
    if (!uuid || this.disposed) return;
    this.queued.add(uuid);
    this.timer ??= setTimeout(() => void this.flush(), SUMMARY_FLUSH_MS);
  }

  dispose(): void {
    this.disposed = true;
    if (this.timer) clearTimeout(this.timer);
  }

  private async flush(): Promise<void> {
    this.timer = null;
    const uuids = [...this.queued];
    this.queued = new Set();
    if (uuids.length === 0 || this.disposed) return;
    const flush = ++this.flushes;
    for (const uuid of uuids) this.askedBy.set(uuid, flush);
    let entries: Map<string, JsonRecord>;
    try {
      entries = await this.fetch(uuids);
    } catch {
      return;
    }
    if (this.disposed) return;
    for (const [uuid, entry] of entries) if (this.askedBy.get(uuid) === flush) this.apply(uuid, entry);
  }
}
