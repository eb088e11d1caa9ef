import type { BotTask } from './botRecords';

export const BOT_TASK_PAGE_SIZE = 50;
export const BOT_TASK_GROUPS = ['all', 'active', 'attention', 'delivered'] as const;
export type BotTaskGroup = (typeof BOT_TASK_GROUPS)[number];

/** The query of one page; "all" is the absence of a group. */
export function botTaskQuery(group: BotTaskGroup, offset: number, sessionUuid?: string): Record<string, string> {
  return {
    limit: String(BOT_TASK_PAGE_SIZE),
    offset: String(offset),
    ...(group === 'all' ? {} : { group }),
    ...(sessionUuid ? { session_uuid: sessionUuid } : {}),
  };
}

/** The loaded pages as one list, each task once (the first row of a session wins). */
export function mergeBotTaskPages(pages: readonly (readonly BotTask[])[]): BotTask[] {
  const seen = new Set<string>();
  const rows: BotTask[] = [];
  for (const task of pages.flat()) {
    if (seen.has(task.session_uuid)) continue;
    seen.add(task.session_uuid);
    rows.push(task);
  }
  return rows;
}

/**
 * How many pages of every task the receipts read: as deep as the "all" list has been opened, and
 * never shallower than the filtered list shown, whose tasks are all among them.
 */
export function receiptPageCount(allListPages: number, shownPages: number): number {
  return Math.max(1, allListPages, shownPages);
}

/** The tasks the receipts know: every task of the pages of "all", then any the filtered list adds. */
export function receiptRows(allPages: readonly (readonly BotTask[])[], shownPages: readonly (readonly BotTask[])[]): BotTask[] {
  return mergeBotTaskPages([...allPages, ...shownPages]);
}

/** A short page ends the list: pages after it would only repeat what is known. */
export function throughFirstShortPage<P extends readonly unknown[]>(pages: readonly P[]): P[] {
  const end = pages.findIndex((page) => page.length < BOT_TASK_PAGE_SIZE);
  return end === -1 ? [...pages] : pages.slice(0, end + 1);
}

/** There is more while the last page came back full. */
export function hasMoreBotTasks(pages: readonly (readonly BotTask[])[]): boolean {
  const last = pages.at(-1);
  return last !== undefined && last.length >= BOT_TASK_PAGE_SIZE;
}

/**
 * Identical requests made while one is in flight share its answer: the task panel, the receipts
 * and the selected task may all ask for the same page at once.
 */
export class SharedRequests<T> {
  private readonly inFlight = new Map<string, Promise<T>>();

  run(key: string, start: () => Promise<T>): Promise<T> {
    const running = this.inFlight.get(key);
    if (running) return running;
    const promise = start().finally(() => this.inFlight.delete(key));
    this.inFlight.set(key, promise);
    return promise;
  }

  get size(): number {
    return this.inFlight.size;
  }
}
