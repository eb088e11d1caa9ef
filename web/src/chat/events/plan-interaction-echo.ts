import { LruMap } from './bounded';
import { payloadOf, readNumber, readRecord, readString, readTrimmed, type JsonRecord } from './read';
import { findMessageRecord, type SessionStreamEvent } from './session-stream-event';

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
  readonly #requestByEcho = new LruMap<string, string>();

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

  /**
   * Records the echo of an answer to a plan interaction: its message becomes an alias of the
   * interaction's request. Returns that request, or undefined when the echo names no known one.
   */
  noteEcho(metadata: JsonRecord, echoMessageUuid: string | undefined): string | undefined {
    const request = this.requestOfEcho(metadata);
    if (request !== undefined && echoMessageUuid !== undefined && echoMessageUuid !== request) this.#requestByEcho.set(echoMessageUuid, request);
    return request;
  }

  /** The request a message id stands for: the request of an echo it names, else the id itself. */
  resolveRequest(messageId: string): string {
    return this.#requestByEcho.peek(messageId) ?? messageId;
  }
}

/** The page-wide registry: plan cards register here, the message list looks echoes up. */
export const planInteractionEchoes = new PlanInteractionEchoRegistry();

export function isPlanInteractionEcho(metadata: JsonRecord | undefined): boolean {
  return metadata !== undefined && readString(metadata.plan_interaction_action) !== undefined;
}

/**
 * Notes a message-family event that echoes an answer to a plan interaction, so later replies to
 * the echo count as replies to the interaction's request. Returns that request, when known.
 */
export function observePlanInteractionEcho(event: SessionStreamEvent, registry: PlanInteractionEchoRegistry = planInteractionEchoes): string | undefined {
  const record = findMessageRecord(event);
  const metadata = readRecord(record?.metadata);
  if (!record || !metadata || !isPlanInteractionEcho(metadata)) return undefined;
  return registry.noteEcho(metadata, readTrimmed(record.message_uuid) ?? readTrimmed(payloadOf(event).message_uuid));
}
