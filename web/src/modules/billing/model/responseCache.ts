// A short-lived cache of promises: callers of one key share one request, a failure is
// forgotten at once, and at most `maxEntries` answers are kept.

export interface ResponseCacheOptions {
  ttlMs: number;
  maxEntries: number;
  now?: () => number;
}

export interface ResponseCache {
  get<T>(key: string, load: () => Promise<T>): Promise<T>;
  size(): number;
  clear(): void;
}

export const USAGE_CACHE_TTL_MS = 60_000;
export const USAGE_CACHE_MAX_ENTRIES = 80;

export function createResponseCache({ ttlMs, maxEntries, now = Date.now }: ResponseCacheOptions): ResponseCache {
  const entries = new Map<string, { expiresAt: number; promise: Promise<unknown> }>();

  const prune = () => {
    const time = now();
    for (const [key, entry] of entries) if (entry.expiresAt <= time) entries.delete(key);
    // Map order is insertion order: the first keys are the oldest.
    for (const key of entries.keys()) {
      if (entries.size <= maxEntries) break;
      entries.delete(key);
    }
  };

  return {
    get<T>(key: string, load: () => Promise<T>): Promise<T> {
      const existing = entries.get(key);
      if (existing && existing.expiresAt > now()) return existing.promise as Promise<T>;
      if (existing) entries.delete(key);
      const promise = load();
      const entry = { expiresAt: now() + ttlMs, promise };
      entries.set(key, entry);
      promise.catch(() => {
        if (entries.get(key) === entry) entries.delete(key);
      });
      prune();
      return promise;
    },
    size: () => entries.size,
    clear: () => entries.clear(),
  };
}
