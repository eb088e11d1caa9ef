// Everything the task lists of one agent know: both lists, what the chat page and the event hub
// said about tasks, and which replies are awaited. One store per agent: a new agent gets a new
// store, and a disposed store takes no result in, so nothing late reaches the next agent.
import { normalizeReplyRuns, type JsonRecord } from '../../../../chat';
import type { UserEvent } from '../../../../events';
import type { AgentTaskPage, LoadAgentTasksInput } from '../api';
import { hasOpenReplyRun, isActiveReplyRun, type AgentTaskItem } from './agentTaskItem';
import { mergeSummaryRuns, replySnapshotOf, settleByPatch, settleByRow, settleByRuns, type ReplySnapshot } from './replyTracking';
import { sessionEventPatch, withoutTitle, type SessionEventPatch } from './sessionEventPatch';
import { appendPage, mergeFirstPage, neighbourAfterDelete, replaceRefreshed, type TaskGroup } from './taskLists';
import { SummaryQueue } from './summaryQueue';
import { applyOverlay, mergeOverlay, type TaskOverlay, type TaskPatch } from './taskOverlays';

export interface TaskListState {
  rows: AgentTaskItem[];
  pages: number;
  hasMore: boolean;
  loading: boolean;
  loadingMore: boolean;
  error: boolean;
  moreError: boolean;
  loaded: boolean;
}

export interface AgentTaskSnapshot {
  active: TaskListState;
  completed: TaskListState;
  pending: ReadonlySet<string>;
  unread: ReadonlySet<string>;
  settledRuns: ReadonlyMap<string, ReadonlySet<string>>;
}

export interface AgentTaskStoreDeps {
  load: (agentUuid: string, input: LoadAgentTasksInput) => Promise<AgentTaskPage>;
  summaries: (sessionUuids: readonly string[]) => Promise<Map<string, JsonRecord>>;
  remove: (sessionUuid: string) => Promise<void>;
  summaryEnabled: boolean;
  now?: () => number;
}

export { SUMMARY_FLUSH_MS } from './summaryQueue';

const emptyList = (): TaskListState => ({ rows: [], pages: 0, hasMore: false, loading: false, loadingMore: false, error: false, moreError: false, loaded: false });

export class AgentTaskStore {
  private state: AgentTaskSnapshot = { active: emptyList(), completed: emptyList(), pending: new Set(), unread: new Set(), settledRuns: new Map() };
  private readonly listeners = new Set<() => void>();
  private readonly overlays = new Map<string, TaskOverlay>();
  private readonly deleted = new Set<string>();
  private readonly local: Record<TaskGroup, Map<string, AgentTaskItem>> = { active: new Map(), completed: new Map() };
  private readonly snapshots = new Map<string, ReplySnapshot>();
  private summaries: SummaryQueue;
  private deletionCount = 0;
  private openSession: string | null = null;
  private disposed = false;

  constructor(
    readonly agentUuid: string,
    private readonly deps: AgentTaskStoreDeps,
  ) {
    this.summaries = new SummaryQueue(deps.summaries, (uuid, entry) => this.applySummary(uuid, entry));
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): AgentTaskSnapshot => this.state;

  /** Takes results in (again, after a dispose) and loads both first pages. */
  start(): void {
    if (this.disposed) {
      this.disposed = false;
      this.summaries = new SummaryQueue(this.deps.summaries, (uuid, entry) => this.applySummary(uuid, entry));
    }
    void this.loadFirst('active');
    void this.loadFirst('completed');
  }

  dispose(): void {
    this.disposed = true;
    this.summaries.dispose();
  }

  private set(next: Partial<AgentTaskSnapshot>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...next };
    for (const listener of this.listeners) listener();
  }

  private setList(group: TaskGroup, next: Partial<TaskListState>): void {
    this.set({ [group]: { ...this.state[group], ...next } });
  }

  private get context() {
    return { overlays: this.overlays, deleted: this.deleted };
  }

  private rowOf(uuid: string): AgentTaskItem | undefined {
    return this.state.active.rows.find((row) => row.sessionUuid === uuid) ?? this.state.completed.rows.find((row) => row.sessionUuid === uuid);
  }

  /** Page 1 of a list; its loading placeholder shows only while it has no rows. */
  async loadFirst(group: TaskGroup): Promise<void> {
    this.setList(group, { loading: true });
    try {
      const page = await this.deps.load(this.agentUuid, { page: 1, status: group });
      if (this.disposed) return;
      const merged = mergeFirstPage(page.items, group, this.context, this.local[group]);
      this.local[group] = merged.local;
      this.setList(group, { rows: merged.rows, pages: page.page, hasMore: page.hasMore, loading: false, error: false, moreError: false, loaded: true });
    } catch {
      // Rows already shown stay; the error shows only while the list is empty.
      this.setList(group, { loading: false, error: true });
    }
  }

  /** The completed list loads once, and again after a failure when its tab is chosen. */
  ensureCompleted(): void {
    const list = this.state.completed;
    if (list.loading || (list.loaded && !list.error)) return;
    void this.loadFirst('completed');
  }

  async loadMore(group: TaskGroup): Promise<void> {
    const list = this.state[group];
    if (list.loading || list.loadingMore || !list.hasMore) return;
    this.setList(group, { loadingMore: true, moreError: false });
    try {
      const page = await this.deps.load(this.agentUuid, { page: list.pages + 1, status: group });
      if (this.disposed) return;
      this.setList(group, { rows: appendPage(this.state[group].rows, page.items, group, this.context), pages: page.page, hasMore: page.hasMore, loadingMore: false });
    } catch {
      this.setList(group, { loadingMore: false, moreError: true });
    }
  }

  /** Whether a list has something in flight that only a refresh will show. */
  refreshNeeded(group: TaskGroup): boolean {
    const rows = this.state[group].rows;
    if (group === 'completed') return rows.some((row) => row.titlePending);
    return this.state.pending.size > 0 || rows.some((row) => row.titlePending || hasOpenReplyRun(row));
  }

  /** Every loaded page again, for the listed (and, when active, the awaited) sessions only. */
  async refresh(group: TaskGroup): Promise<void> {
    const list = this.state[group];
    const uuids = new Set(list.rows.map((row) => row.sessionUuid));
    if (group === 'active') for (const uuid of this.state.pending) uuids.add(uuid);
    const pages = Math.max(1, list.pages);
    const fresh: AgentTaskItem[] = [];
    try {
      for (let page = 1; page <= pages; page += 1) {
        const reply = await this.deps.load(this.agentUuid, { page, status: group, refreshSessionUuids: uuids });
        if (this.disposed) return;
        fresh.push(...reply.items);
      }
    } catch {
      return;
    }
    this.setList(group, { rows: replaceRefreshed(this.state[group].rows, fresh, group, this.context) });
    this.dropSettledNoLongerActive(fresh);
    for (const row of fresh) this.checkPending(row);
  }

  private dropSettledNoLongerActive(rows: readonly AgentTaskItem[]): void {
    let changed = false;
    const settled = new Map(this.state.settledRuns);
    for (const row of rows) {
      const ids = settled.get(row.sessionUuid);
      if (!ids) continue;
      const active = new Set((row.replyRuns ?? []).filter(isActiveReplyRun).map((run) => run.id));
      const kept = new Set([...ids].filter((id) => active.has(id)));
      if (kept.size !== ids.size) {
        changed = true;
        if (kept.size > 0) settled.set(row.sessionUuid, kept);
        else settled.delete(row.sessionUuid);
      }
    }
    if (changed) this.set({ settledRuns: settled });
  }

  private checkPending(row: AgentTaskItem): void {
    const snapshot = this.snapshots.get(row.sessionUuid);
    if (!snapshot || !this.state.pending.has(row.sessionUuid)) return;
    if (snapshot.usesReplyRunSnapshot) {
      if (!row.replyRuns) return;
      const result = settleByRuns(snapshot, row.replyRuns);
      this.snapshots.set(row.sessionUuid, result.snapshot);
      if (result.settled) this.settle(row.sessionUuid);
    } else if (settleByRow(snapshot, row)) {
      this.settle(row.sessionUuid);
    }
  }

  /** The awaited reply arrived: news on the row unless the task is the one open. */
  private settle(uuid: string): void {
    this.snapshots.delete(uuid);
    const pending = new Set(this.state.pending);
    pending.delete(uuid);
    const unread = new Set(this.state.unread);
    if (uuid === this.openSession) unread.delete(uuid);
    else unread.add(uuid);
    this.set({ pending, unread });
  }

  private clearTracking(uuid: string): void {
    this.snapshots.delete(uuid);
    const pending = new Set(this.state.pending);
    const unread = new Set(this.state.unread);
    pending.delete(uuid);
    unread.delete(uuid);
    this.set({ pending, unread });
  }

  private mapRows(update: (row: AgentTaskItem) => AgentTaskItem, uuid: string): void {
    const apply = (rows: AgentTaskItem[]) => rows.map((row) => (row.sessionUuid === uuid ? update(row) : row));
    this.set({ active: { ...this.state.active, rows: apply(this.state.active.rows) }, completed: { ...this.state.completed, rows: apply(this.state.completed.rows) } });
  }

  /** The open task in the chat view (none while another view or a scheduled run shows). */
  setOpenSession(uuid: string | null): void {
    this.openSession = uuid;
  }

  /** Opening a task reads it: no unread mark, no mention. */
  markOpened(uuid: string): void {
    this.mapRows((row) => ({ ...row, unreadCount: 0, hasMention: false }), uuid);
    if (this.state.unread.has(uuid)) {
      const unread = new Set(this.state.unread);
      unread.delete(uuid);
      this.set({ unread });
    }
  }

  /** A task overlay from the chat page or a title event. */
  updateTask(patch: TaskPatch): void {
    const uuid = patch.sessionUuid;
    if (this.deleted.has(uuid)) return;
    const row = this.rowOf(uuid);
    const overlay = mergeOverlay(this.overlays.get(uuid), patch, row?.updatedAt);
    this.overlays.set(uuid, overlay);
    if (overlay.status === 'completed' && patch.status === 'completed') return this.moveToCompleted(uuid, row, overlay);
    this.mapRows((current) => applyOverlay(current, overlay), uuid);
  }

  private moveToCompleted(uuid: string, row: AgentTaskItem | undefined, overlay: TaskOverlay): void {
    const now = new Date(this.deps.now?.() ?? Date.now()).toISOString();
    const base: AgentTaskItem = row ?? {
      sessionUuid: uuid,
      id: uuid,
      title: overlay.title ?? uuid,
      titlePending: overlay.titlePending ?? false,
      description: overlay.description ?? '',
      status: 'completed',
      createdBy: null,
      updatedAt: overlay.updatedAt ?? now,
      lastMessageAt: null,
      lastMessagePreview: '',
      unreadCount: 0,
      hasMention: false,
    };
    const moved: AgentTaskItem = { ...base, status: 'completed', ...(overlay.title !== undefined ? { title: overlay.title } : {}), ...(overlay.description !== undefined ? { description: overlay.description } : {}) };
    this.local.active.delete(uuid);
    this.local.completed.set(uuid, moved);
    this.clearTracking(uuid);
    const completed = this.state.completed.rows.some((item) => item.sessionUuid === uuid)
      ? this.state.completed.rows.map((item) => (item.sessionUuid === uuid ? moved : item))
      : [moved, ...this.state.completed.rows];
    this.set({
      active: { ...this.state.active, rows: this.state.active.rows.filter((item) => item.sessionUuid !== uuid) },
      completed: { ...this.state.completed, rows: completed },
    });
  }

  /** A user event of the current workspace. */
  handleEvent(event: UserEvent): void {
    const patch = sessionEventPatch(event);
    if (!patch || this.deleted.has(patch.sessionUuid)) return;
    if (event.type === 'session_updated' && patch.title !== undefined) {
      this.updateTask({ sessionUuid: patch.sessionUuid, title: patch.title, titlePending: false, ...(patch.updatedAt !== undefined ? { updatedAt: patch.updatedAt } : {}) });
    }
    if (!this.deps.summaryEnabled) return;
    const rest = withoutTitle(patch);
    if (rest) this.applySummaryPatch(rest);
  }

  private applySummaryPatch(patch: SessionEventPatch): void {
    const uuid = patch.sessionUuid;
    const open = uuid === this.openSession;
    this.mapRows((row) => {
      const next = { ...row };
      next.hasMention = open ? false : (patch.mentionedMe ?? row.hasMention);
      next.unreadCount = open ? 0 : (patch.unreadCount ?? row.unreadCount);
      if (patch.lastMessageAt !== undefined) next.lastMessageAt = patch.lastMessageAt;
      if (patch.lastMessagePreview !== undefined) next.lastMessagePreview = patch.lastMessagePreview;
      next.updatedAt = patch.updatedAt ?? patch.lastMessageAt ?? row.updatedAt;
      return next;
    }, uuid);
    this.queueSummary(uuid);
    const snapshot = this.snapshots.get(uuid);
    if (snapshot && !snapshot.usesReplyRunSnapshot && this.state.pending.has(uuid) && settleByPatch(snapshot, patch)) this.settle(uuid);
  }

  /** The chat page sent a message: its reply is awaited. */
  userMessageSubmitted(uuid: string, text: string): void {
    this.snapshots.set(uuid, replySnapshotOf(this.rowOf(uuid), text));
    this.await(uuid);
  }

  replyRunningChanged(uuid: string, running: boolean, settledReplyRunIds: readonly string[] = []): void {
    if (running) {
      if (!this.snapshots.has(uuid)) this.snapshots.set(uuid, replySnapshotOf(this.rowOf(uuid), ''));
      this.await(uuid);
      return;
    }
    if (settledReplyRunIds.length > 0) {
      const settled = new Map(this.state.settledRuns);
      settled.set(uuid, new Set([...(settled.get(uuid) ?? []), ...settledReplyRunIds]));
      this.set({ settledRuns: settled });
    }
    this.clearTracking(uuid);
  }

  replySettled(uuid: string): void {
    this.clearTracking(uuid);
  }

  private await(uuid: string): void {
    const pending = new Set(this.state.pending).add(uuid);
    const unread = new Set(this.state.unread);
    unread.delete(uuid);
    this.set({ pending, unread });
    this.queueSummary(uuid);
  }

  /** Queues a session for a reply-run summary when a reply is awaited or under way on its row. */
  queueSummary(uuid: string): void {
    const row = this.rowOf(uuid);
    if (!this.state.pending.has(uuid) && !(row && hasOpenReplyRun(row))) return;
    this.summaries.add(uuid);
  }

  private applySummary(uuid: string, entry: JsonRecord): void {
    if (this.disposed || this.deleted.has(uuid) || !Array.isArray(entry.reply_runs)) return;
    const incoming = normalizeReplyRuns(entry.reply_runs);
    let updated: AgentTaskItem | undefined;
    this.mapRows((row) => (updated = { ...row, replyRuns: mergeSummaryRuns(row.replyRuns, incoming) }), uuid);
    if (updated) {
      this.dropSettledNoLongerActive([updated]);
      this.checkPending(updated);
    }
  }

  /** A session created for a new task joins the top of the active list. */
  addCreated(item: AgentTaskItem): void {
    if (this.deleted.has(item.sessionUuid)) return;
    this.local.active.set(item.sessionUuid, item);
    if (!this.state.active.rows.some((row) => row.sessionUuid === item.sessionUuid)) this.setList('active', { rows: [item, ...this.state.active.rows] });
    void this.loadFirst('active');
  }

  /**
   * Deletes a task. Resolves to the task to open next when it was the open one (null: none is
   * left), undefined otherwise; throws when the service refused. Only the latest deletion applies.
   */
  async deleteTask(uuid: string): Promise<{ applied: boolean; next: string | null | undefined }> {
    const deletion = ++this.deletionCount;
    await this.deps.remove(uuid);
    if (this.disposed || deletion !== this.deletionCount) return { applied: false, next: undefined };
    const row = this.rowOf(uuid);
    const group: TaskGroup = row && row.status === 'completed' ? 'completed' : 'active';
    const wasOpen = uuid === this.openSession;
    const next = wasOpen ? neighbourAfterDelete(this.state[group].rows, uuid) : undefined;
    this.deleted.add(uuid);
    this.overlays.delete(uuid);
    this.local.active.delete(uuid);
    this.local.completed.delete(uuid);
    this.snapshots.delete(uuid);
    const without = (set: ReadonlySet<string>) => new Set([...set].filter((id) => id !== uuid));
    const settled = new Map(this.state.settledRuns);
    settled.delete(uuid);
    this.set({
      active: { ...this.state.active, rows: this.state.active.rows.filter((item) => item.sessionUuid !== uuid) },
      completed: { ...this.state.completed, rows: this.state.completed.rows.filter((item) => item.sessionUuid !== uuid) },
      pending: without(this.state.pending),
      unread: without(this.state.unread),
      settledRuns: settled,
    });
    return { applied: true, next };
  }

  isDeleted(uuid: string): boolean {
    return this.deleted.has(uuid);
  }
}
