import type { OutputAnswerState } from '../../../../chat';
import type { AttachedPreviews } from './attachOutputPreviews';

const NONE: readonly OutputAnswerState[] = [];

function sameList(a: readonly OutputAnswerState[], b: readonly OutputAnswerState[]): boolean {
  return a.length === b.length && a.every((entry, index) => entry === b[index]);
}

/**
 * The live answers by the message they are drawn at, read one message at a time. Each reader
 * subscribes for its own message, so a publication of the projection (once a frame while an
 * answer streams) re-renders the few messages whose answers changed; a context value would make
 * React visit every row of the list to find its readers.
 */
export class AttachedPreviewsStore {
  #attached: ReadonlyMap<string, AttachedPreviews> = new Map();
  readonly #listeners = new Set<() => void>();
  #pending = false;

  /** Takes the new placement; unchanged lists keep their identity, so their readers skip. */
  set(next: ReadonlyMap<string, AttachedPreviews>): void {
    if (next === this.#attached) return;
    const previous = this.#attached;
    const kept = new Map<string, AttachedPreviews>();
    for (const [id, slot] of next) {
      const old = previous.get(id);
      const before = old && sameList(old.before, slot.before) ? old.before : slot.before;
      const after = old && sameList(old.after, slot.after) ? old.after : slot.after;
      kept.set(id, old && before === old.before && after === old.after ? old : { before, after });
    }
    this.#attached = kept;
    this.#pending = true;
  }

  /** Tells the readers about what `set` took (after the commit that computed it). */
  notify(): void {
    if (!this.#pending) return;
    this.#pending = false;
    for (const listener of [...this.#listeners]) listener();
  }

  read(messageId: string, side: 'before' | 'after'): readonly OutputAnswerState[] {
    return this.#attached.get(messageId)?.[side] ?? NONE;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };
}
