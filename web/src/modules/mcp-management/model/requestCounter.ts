// One counter per server: only the answer of the latest request for a server is applied.
export class RequestCounter {
  private readonly latest = new Map<string, number>();

  begin(key: string): number {
    const next = (this.latest.get(key) ?? 0) + 1;
    this.latest.set(key, next);
    return next;
  }

  isCurrent(key: string, ticket: number): boolean {
    return this.latest.get(key) === ticket;
  }

  /** Makes every request under way for `key` stale. */
  invalidate(key: string): void {
    this.begin(key);
  }
}
