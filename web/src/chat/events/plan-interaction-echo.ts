import { LruMap } from './bounded';
import { readNumber, readString, readTrimmed, type JsonRecord } from './read';

/** Key of a plan interaction: plan id, schema id and, when positive, the plan revision. */
export function planInteractionKey(planId: string, schemaId: string, revision?: number): string {
  const base = `${planId.trim()}:${schemaId.trim()}`;
  return typeof revision === 'number' && revision > 0 ? `${base}:${revision}` : base;
}

/**
 * Remembers which request each plan interaction belongs to, so the echo of the user's answer
 * can become an alias of that request (later replies to the echo then count as replies to it).
 */
export class PlanInteractionEchoRegistry {
  readonly #requestByKey = new LruMap<string, string>();

  register(planId: string, schemaId: string, revision: number | undefined, requestMessageId: string): void {
    if (!planId.trim() || !schemaId.trim() || !requestMessageId) return;
    this.#requestByKey.set(planInteractionKey(planId, schemaId, revision), requestMessageId);
    this.#requestByKey.set(planInteractionKey(planId, schemaId), requestMessageId);
  }

  /** The request an echo belongs to, looked up with the revision first, then without. */
  requestOfEcho(metadata: JsonRecord): string | undefined {
    const planId = readTrimmed(metadata.plan_id);
    const schemaId = readTrimmed(metadata.interaction_schema_id);
    if (!planId || !schemaId) return undefined;
    const revision = readNumber(metadata.plan_revision);
    return (
      this.#requestByKey.peek(planInteractionKey(planId, schemaId, revision)) ??
      this.#requestByKey.peek(planInteractionKey(planId, schemaId))
    );
  }
}

/** The page-wide registry: plan cards register here, the message list looks echoes up. */
export const planInteractionEchoes = new PlanInteractionEchoRegistry();

export function isPlanInteractionEcho(metadata: JsonRecord | undefined): boolean {
  return metadata !== undefined && readString(metadata.plan_interaction_action) !== undefined;
}
