// One shared POST /api/v1/me/stream connection for the whole page, serving the workspace of the
// newest subscriber and fanning its events out to the subscribers of that workspace.
import { postMeStream } from '../api';
import { STREAM_TIMEOUT_MS } from '../http';
import { ReconnectingStreamRunner } from './ReconnectingStreamRunner';
import { toUserEvent, type UserEvent } from './userEvent';

export interface UserEventSubscriptionInput {
  workspaceUuid: string | null | undefined;
  eventTypes: readonly string[];
  onEvent: (event: UserEvent) => void;
}

interface Subscription {
  id: number;
  workspaceUuid: string;
  eventTypes: string[];
  onEvent: (event: UserEvent) => void;
}

interface Connection {
  workspaceUuid: string;
  generation: number;
  runner: ReconnectingStreamRunner<unknown>;
}

let subscriptions: Subscription[] = [];
let nextSubscriptionId = 1;
let connection: Connection | null = null;
let generation = 0;
let reconciling: Promise<void> = Promise.resolve();

function deliver(connectionGeneration: number, workspaceUuid: string, line: unknown): void {
  if (connection?.generation !== connectionGeneration) return;
  const event = toUserEvent(line);
  if (!event) return;
  for (const subscription of [...subscriptions]) {
    if (subscription.workspaceUuid !== workspaceUuid || !subscription.eventTypes.includes(event.type)) continue;
    try {
      subscription.onEvent(event);
    } catch {
      // One view's failure must not starve the others or end the stream.
    }
  }
}

function startConnection(workspaceUuid: string): void {
  generation += 1;
  const own = generation;
  const runner = new ReconnectingStreamRunner<unknown>({
    connect: (signal) => postMeStream({ skip_history: true }, { signal, timeoutMs: STREAM_TIMEOUT_MS }),
    onEvent: (line) => deliver(own, workspaceUuid, line),
    onStop: () => {
      if (connection?.generation === own) connection = null;
    },
  });
  connection = { workspaceUuid, generation: own, runner };
}

async function stopConnection(): Promise<void> {
  const running = connection;
  if (!running) return;
  connection = null;
  await running.runner.stop();
}

async function reconcileNow(): Promise<void> {
  const target = subscriptions.at(-1)?.workspaceUuid ?? null;
  if (target === null) return stopConnection();
  if (connection?.workspaceUuid === target) return;
  await stopConnection();
  startConnection(target);
}

function reconcile(): Promise<void> {
  // One after another, each waiting for the previous even if it failed.
  reconciling = reconciling.catch(() => undefined).then(reconcileNow);
  return reconciling;
}

/** Subscribes a view; the returned function unsubscribes it. */
export function subscribeUserEvents(input: UserEventSubscriptionInput): () => void {
  const workspaceUuid = (input.workspaceUuid ?? '').trim();
  const eventTypes = [...new Set(input.eventTypes.map((t) => t.trim()).filter((t) => t !== ''))].sort();
  if (workspaceUuid === '' || eventTypes.length === 0) return () => undefined;
  const subscription: Subscription = { id: nextSubscriptionId++, workspaceUuid, eventTypes, onEvent: input.onEvent };
  subscriptions.push(subscription);
  void reconcile();
  let active = true;
  return () => {
    if (!active) return;
    active = false;
    subscriptions = subscriptions.filter((s) => s.id !== subscription.id);
    void reconcile();
  };
}

/** Drops every subscription and stops the connection (sign-out, re-authentication). */
export function resetUserEventHub(): Promise<void> {
  subscriptions = [];
  return reconcile();
}

/** The hub's state, for tests and diagnostics. */
export function userEventHubState(): { workspaceUuid: string | null; generation: number; subscriptions: number } {
  return { workspaceUuid: connection?.workspaceUuid ?? null, generation, subscriptions: subscriptions.length };
}
