import type { ChatSendPayload, SendMessageResult } from '../../../../chat';

export interface QueuedTask {
  id: string;
  createdAt: number;
  payload: ChatSendPayload;
  sessionUuid: string;
  acceptedQuestion?: SendMessageResult;
  previewText: string;
  targetLabel?: string;
}

/** The queues of the page's scope, per session, kept while the page moves between sessions. */
export class ExecutionQueues {
  #sequence = 0;
  readonly #bySession = new Map<string, readonly QueuedTask[]>();

  constructor(readonly scopeKey: string) {}

  nextId(): string {
    this.#sequence += 1;
    return `queued-task-${this.#sequence}`;
  }

  get(session: string): readonly QueuedTask[] {
    return this.#bySession.get(session) ?? [];
  }

  #set(session: string, tasks: readonly QueuedTask[]): readonly QueuedTask[] {
    if (tasks.length === 0) this.#bySession.delete(session);
    else this.#bySession.set(session, tasks);
    return tasks;
  }

  push(session: string, task: QueuedTask): readonly QueuedTask[] {
    return this.#set(session, [...this.get(session), task]);
  }

  shift(session: string): readonly QueuedTask[] {
    return this.#set(session, this.get(session).slice(1));
  }

  remove(session: string, id: string): readonly QueuedTask[] {
    return this.#set(session, this.get(session).filter((task) => task.id !== id));
  }
}

export const sessionQueues = new ExecutionQueues('local');
