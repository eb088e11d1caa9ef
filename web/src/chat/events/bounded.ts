/**
 * Bounded containers of the chat layer. Per-session records live in least-recently-used maps of
 * at most 256 entries, so a long-running page never grows without limit.
 */

export const CHAT_CACHE_LIMIT = 256;

/** A set where adding moves a key to the newest end and the oldest key falls out past the limit. */
export class FencedSet<K> {
  readonly #keys = new Set<K>();
  constructor(readonly limit: number = CHAT_CACHE_LIMIT) {}

  add(key: K): void {
    this.#keys.delete(key);
    this.#keys.add(key);
    while (this.#keys.size > this.limit) {
      const oldest = this.#keys.values().next().value as K;
      this.#keys.delete(oldest);
    }
  }
  has(key: K): boolean {
    return this.#keys.has(key);
  }
  delete(key: K): boolean {
    return this.#keys.delete(key);
  }
  get size(): number {
    return this.#keys.size;
  }
}

/** A map whose first-inserted entry falls out past the limit; updates keep an entry's position. */
export class InsertionBoundedMap<K, V> {
  readonly #entries = new Map<K, V>();
  constructor(readonly limit: number = CHAT_CACHE_LIMIT) {}

  get(key: K): V | undefined {
    return this.#entries.get(key);
  }
  set(key: K, value: V): void {
    this.#entries.set(key, value);
    while (this.#entries.size > this.limit) {
      const first = this.#entries.keys().next().value as K;
      this.#entries.delete(first);
    }
  }
  values(): IterableIterator<V> {
    return this.#entries.values();
  }
  get size(): number {
    return this.#entries.size;
  }
}

/** Least-recently-used map: `touch` reads an entry for update and moves it to the newest end. */
export class LruMap<K, V> {
  readonly #entries = new Map<K, V>();
  constructor(readonly limit: number = CHAT_CACHE_LIMIT) {}

  /** Reads without changing the entry's age. */
  peek(key: K): V | undefined {
    return this.#entries.get(key);
  }
  touch(key: K, create: () => V): V {
    const existing = this.#entries.get(key);
    const value = existing ?? create();
    this.#entries.delete(key);
    this.#entries.set(key, value);
    this.#trim();
    return value;
  }
  set(key: K, value: V): void {
    this.#entries.delete(key);
    this.#entries.set(key, value);
    this.#trim();
  }
  delete(key: K): void {
    this.#entries.delete(key);
  }
  clear(): void {
    this.#entries.clear();
  }
  /** The values, oldest first (a copy: the map may change while they are used). */
  values(): V[] {
    return [...this.#entries.values()];
  }
  get size(): number {
    return this.#entries.size;
  }
  #trim(): void {
    while (this.#entries.size > this.limit) {
      const oldest = this.#entries.keys().next().value as K;
      this.#entries.delete(oldest);
    }
  }
}
