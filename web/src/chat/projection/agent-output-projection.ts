import { FencedSet, InsertionBoundedMap } from '../events/bounded';
import { isPositiveSafeInteger, isRecord, payloadOf, readRecord, readString, type JsonRecord } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';
import {
  isControlPlaneDisconnect,
  isTerminalReplyRunStatus,
  mergeReplyRun,
  type ReplyRun,
} from '../reply-runs/reply-run';
import {
  AGENT_OUTPUT_STREAM_SCHEMA,
  OutputSequenceGapError,
  outputKey,
  withoutAgentPrefix,
  type OutputAnswerState,
  type OutputPhase,
  type OutputRound,
  type OutputRoundEnd,
} from './output-types';
import { defaultFrameScheduler, type FrameScheduler } from './publication';

const PHASES: ReadonlySet<string> = new Set(['pending', 'commentary', 'final_answer']);

interface StreamFields {
  type: string | undefined;
  payload: JsonRecord;
  metadata: JsonRecord | undefined;
}

function streamFieldsOf(event: SessionStreamEvent): StreamFields {
  const payload = payloadOf(event);
  return {
    type: readString(payload.protocol_type) ?? readString(payload.event_type) ?? readString(event.type),
    payload,
    metadata: readRecord(payload.metadata),
  };
}

export function isAgentOutputStreamEvent(event: SessionStreamEvent): boolean {
  const { type, metadata } = streamFieldsOf(event);
  if (type === 'chat:agent_delta' || type === 'chat:agent_stream_control') return true;
  return type === 'chat:agent_thinking' && metadata?.schema_version === AGENT_OUTPUT_STREAM_SCHEMA;
}

interface OutputMeta {
  answerMessageUuid: string;
  replyToMessageUuid: string;
  round: number;
  attempt: number;
  streamSeq: number;
  phase: OutputPhase;
  kind: unknown;
  operation: unknown;
  replyRunId: string | undefined;
}

function readOutputMeta(metadata: JsonRecord | undefined): OutputMeta | undefined {
  if (!metadata || metadata.schema_version !== AGENT_OUTPUT_STREAM_SCHEMA) return undefined;
  const answerMessageUuid = readString(metadata.answer_message_uuid);
  const replyToMessageUuid = readString(metadata.reply_to_message_uuid);
  const { round, attempt, stream_seq: streamSeq, phase } = metadata;
  if (answerMessageUuid === undefined || replyToMessageUuid === undefined) return undefined;
  if (!isPositiveSafeInteger(round) || !isPositiveSafeInteger(attempt) || !isPositiveSafeInteger(streamSeq)) return undefined;
  if (typeof phase !== 'string' || !PHASES.has(phase)) return undefined;
  return {
    answerMessageUuid,
    replyToMessageUuid,
    round,
    attempt,
    streamSeq,
    phase: phase as OutputPhase,
    kind: metadata.kind,
    operation: metadata.operation,
    replyRunId: typeof metadata.reply_run_id === 'string' ? metadata.reply_run_id : undefined,
  };
}

function readRoundEnd(value: unknown): OutputRoundEnd | undefined | false {
  if (value === undefined) return undefined;
  return value === 'reset' || value === 'canceled' ? value : false;
}

/** Entries of a "replace_snapshot"; undefined when any entry breaks the rules. */
function readSnapshotRounds(snapshot: unknown, meta: OutputMeta): OutputRound[] | undefined {
  if (!isRecord(snapshot) || !Array.isArray(snapshot.rounds)) return undefined;
  const rounds: OutputRound[] = [];
  for (const entry of snapshot.rounds) {
    if (!isRecord(entry)) return undefined;
    const { round, attempt, stream_seq: sequence, phase, content, thinking_content: thinking } = entry;
    if (!isPositiveSafeInteger(round) || !isPositiveSafeInteger(attempt) || !isPositiveSafeInteger(sequence)) return undefined;
    if (typeof phase !== 'string' || !PHASES.has(phase)) return undefined;
    if (typeof content !== 'string' || typeof thinking !== 'string') return undefined;
    const ended = readRoundEnd(entry.operation);
    if (ended === false) return undefined;
    const previous = rounds[rounds.length - 1];
    if (previous && round <= previous.round) return undefined;
    if (round > meta.round) return undefined;
    rounds.push({ round, attempt, sequence, phase: phase as OutputPhase, content, thinking, ...(ended ? { ended } : {}) });
  }
  const last = rounds[rounds.length - 1];
  if (last && (last.round !== meta.round || last.attempt !== meta.attempt || last.sequence !== meta.streamSeq)) return undefined;
  return rounds;
}

function roundsBelow(rounds: readonly OutputRound[], round: number): OutputRound[] {
  const out: OutputRound[] = [];
  for (const entry of rounds) if (entry.round < round) out.push(entry);
  return out;
}

export type ProjectionListener = () => void;

/**
 * Live picture of the agents' streamed answers in one session: one entry per answer, split into
 * rounds and attempts. Duplicates and stale pieces are refused, a lost piece raises
 * `OutputSequenceGapError` (the stream controller then replays the session), and snapshots or
 * resets resynchronise. Plain deltas publish at most once per frame; control operations at once.
 */
export class AgentOutputProjection {
  readonly #states = new Map<string, OutputAnswerState>();
  readonly #finalized = new FencedSet<string>();
  readonly #completedSummaries = new FencedSet<string>();
  readonly #closedRequests = new FencedSet<string>();
  readonly #closedRuns = new FencedSet<string>();
  readonly #runs = new InsertionBoundedMap<string, ReplyRun>();
  readonly #desynchronized = new Set<string>();
  readonly #toolOwnedRounds = new Set<string>();
  readonly #listeners = new Set<ProjectionListener>();
  #sessionCompleted = false;
  #snapshot: readonly OutputAnswerState[] = [];
  #dirty = false;
  #cancelScheduled: (() => void) | undefined;
  #batchDepth = 0;

  constructor(
    readonly workspaceUuid: string,
    readonly sessionUuid: string,
    private readonly schedule: FrameScheduler = defaultFrameScheduler,
  ) {}

  subscribe(listener: ProjectionListener): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  getSnapshot = (): readonly OutputAnswerState[] => this.#snapshot;

  hasSubscribers(): boolean {
    return this.#listeners.size > 0;
  }

  /** The current state of one answer (not waiting for publication). */
  answerState(senderId: string, answerMessageUuid: string): OutputAnswerState | undefined {
    return this.#states.get(outputKey(senderId, answerMessageUuid));
  }

  /** Offers an event; false when it is not an output-stream event. */
  accept(event: SessionStreamEvent): boolean {
    const fields = streamFieldsOf(event);
    const { type, payload, metadata } = fields;
    const isThinking = type === 'chat:agent_thinking' && metadata?.schema_version === AGENT_OUTPUT_STREAM_SCHEMA;
    if (type !== 'chat:agent_delta' && type !== 'chat:agent_stream_control' && !isThinking) return false;
    if (this.#isForeign(payload)) return true;
    const meta = readOutputMeta(metadata);
    const senderId = readString(payload.sender_id);
    if (!meta || senderId === undefined) return true;
    if (this.#sessionCompleted || this.#completedSummaries.has(outputKey(senderId, meta.replyToMessageUuid))) return true;
    const answerKey = outputKey(senderId, meta.answerMessageUuid);
    if (this.#finalized.has(answerKey)) return true;
    if (meta.replyRunId !== undefined ? this.#closedRuns.has(meta.replyRunId) : this.#closedRequests.has(outputKey(senderId, meta.replyToMessageUuid))) {
      return true;
    }
    const state = this.#states.get(answerKey);
    if (state?.frozen) return true;
    const isSnapshot = meta.operation === 'replace_snapshot';
    const last = state?.rounds[state.rounds.length - 1];
    if (last && this.#isStale(last, meta, isSnapshot)) return true;
    const current = state?.rounds.find((entry) => entry.round === meta.round);
    if (current?.ended && meta.attempt <= current.attempt && !isSnapshot) return true;

    const fresh: OutputRound = {
      round: meta.round,
      attempt: meta.attempt,
      sequence: meta.streamSeq,
      phase: meta.phase,
      content: '',
      thinking: '',
    };
    const rounds = this.#nextRounds(answerKey, state, current, fresh, meta, type, payload);
    if (!rounds) return true;
    this.#store(answerKey, senderId, meta, state, rounds);
    if (meta.operation !== undefined) this.#publishNow();
    else this.#schedulePublication();
    return true;
  }

  #isForeign(payload: JsonRecord): boolean {
    const workspace = readString(payload.workspace_uuid);
    const session = readString(payload.session_uuid);
    return (workspace !== undefined && workspace !== this.workspaceUuid) || (session !== undefined && session !== this.sessionUuid);
  }

  #isStale(last: OutputRound, meta: OutputMeta, isSnapshot: boolean): boolean {
    if (meta.round !== last.round) return meta.round < last.round;
    if (meta.attempt !== last.attempt) return meta.attempt < last.attempt;
    if (meta.streamSeq !== last.sequence) return meta.streamSeq < last.sequence;
    return !isSnapshot;
  }

  /** The answer's rounds after the event, or undefined when the event is ignored. */
  #nextRounds(
    answerKey: string,
    state: OutputAnswerState | undefined,
    current: OutputRound | undefined,
    fresh: OutputRound,
    meta: OutputMeta,
    type: string | undefined,
    payload: JsonRecord,
  ): OutputRound[] | undefined {
    const previous = state?.rounds ?? [];
    switch (meta.operation) {
      case 'replace_snapshot': {
        const snapshot = readRecord(payload.metadata)?.output_snapshot;
        let rounds: OutputRound[];
        // A null snapshot is no snapshot: the event's own content is the whole answer.
        if (snapshot === undefined || snapshot === null) {
          rounds = [{ ...fresh, content: typeof payload.content === 'string' ? payload.content : '' }];
        } else {
          const entries = readSnapshotRounds(snapshot, meta);
          if (!entries) return undefined;
          rounds = entries.length > 0 ? entries : [fresh];
        }
        this.#desynchronized.delete(answerKey);
        return rounds;
      }
      case 'reset':
      case 'canceled':
        this.#desynchronized.delete(answerKey);
        return [...roundsBelow(previous, meta.round), { ...fresh, ended: meta.operation }];
      case undefined:
      case 'classify':
        break;
      default:
        return undefined;
    }
    if (this.#desynchronized.has(answerKey)) return undefined;
    const sameAttempt = current !== undefined && current.attempt === meta.attempt;
    const expected = sameAttempt ? current.sequence + 1 : 1;
    if (meta.streamSeq !== expected) {
      this.#desynchronized.add(answerKey);
      throw new OutputSequenceGapError(expected, meta.streamSeq);
    }
    let next: OutputRound = sameAttempt ? { ...current, sequence: meta.streamSeq, phase: meta.phase } : fresh;
    if (meta.operation !== 'classify') {
      const text = typeof payload.content === 'string' ? payload.content : '';
      if (type === 'chat:agent_delta' && meta.kind === 'content') next = { ...next, content: next.content + text };
      else if (type === 'chat:agent_thinking' && meta.kind === 'thinking') next = { ...next, thinking: next.thinking + text };
      else return undefined;
    }
    return [...roundsBelow(previous, meta.round), next];
  }

  #store(answerKey: string, senderId: string, meta: OutputMeta, state: OutputAnswerState | undefined, rounds: OutputRound[]): void {
    const owned = this.#toolOwnedRounds.size > 0 ? rounds.map((entry) => this.#withToolOwnership(answerKey, entry)) : rounds;
    const replyRunId = meta.replyRunId ?? state?.replyRunId;
    this.#states.set(answerKey, {
      key: `${this.workspaceUuid}:${this.sessionUuid}:${answerKey}`,
      senderId: withoutAgentPrefix(senderId),
      answerMessageUuid: meta.answerMessageUuid,
      replyToMessageUuid: meta.replyToMessageUuid,
      ...(replyRunId !== undefined ? { replyRunId } : {}),
      rounds: owned,
      frozen: false,
      committed: false,
    });
    this.#dirty = true;
  }

  #withToolOwnership(answerKey: string, entry: OutputRound): OutputRound {
    if (entry.contentOwnedByTool || !this.#toolOwnedRounds.has(`${answerKey}\u0000${entry.round}\u0000${entry.attempt}`)) return entry;
    return { ...entry, contentOwnedByTool: true };
  }

  observeToolCall(event: SessionStreamEvent): void {
    const payload = payloadOf(event);
    if (this.#isForeign(payload)) return;
    const senderId = readString(payload.sender_id);
    const metadata = readRecord(payload.metadata);
    if (senderId === undefined || !metadata) return;
    if (metadata.status !== 'running' && metadata.status !== 'repair_required') return;
    if (readString(metadata.commentary) === undefined) return;
    const source = readRecord(metadata.output_commentary_source);
    const answerUuid = readString(source?.answer_message_uuid);
    if (!source || answerUuid === undefined || !isPositiveSafeInteger(source.round) || !isPositiveSafeInteger(source.attempt)) return;
    const answerKey = outputKey(senderId, answerUuid);
    const ownedKey = `${answerKey}\u0000${source.round}\u0000${source.attempt}`;
    if (this.#toolOwnedRounds.has(ownedKey)) return;
    this.#toolOwnedRounds.add(ownedKey);
    const state = this.#states.get(answerKey);
    if (!state) return;
    const rounds = state.rounds.map((entry) => this.#withToolOwnership(answerKey, entry));
    this.#states.set(answerKey, { ...state, rounds });
    this.#dirty = true;
    this.#publishNow();
  }

  sealAnswer(senderId: string, answerMessageUuid: string): void {
    const key = outputKey(senderId, answerMessageUuid);
    this.#finalized.add(key);
    const state = this.#states.get(key);
    if (!state || state.frozen) return;
    this.#states.set(key, { ...state, frozen: true });
    this.#dirty = true;
    this.#publishNow();
  }

  commitAnswer(senderId: string, answerMessageUuid: string): void {
    const key = outputKey(senderId, answerMessageUuid);
    this.#finalized.add(key);
    const state = this.#states.get(key);
    if (!state || state.committed) return;
    this.#states.set(key, { ...state, committed: true, frozen: true });
    this.#dirty = true;
    this.#publishNow();
  }

  commitSessionSummary(senderId: string, requestMessageUuid: string, formalMessageUuid?: string): void {
    this.#completedSummaries.add(outputKey(senderId, requestMessageUuid));
    const sender = withoutAgentPrefix(senderId);
    this.beginBatch();
    try {
      for (const [key, state] of this.#states) {
        if (state.senderId !== sender || state.replyToMessageUuid !== requestMessageUuid) continue;
        const formal = formalMessageUuid !== undefined && formalMessageUuid !== state.formalMessageUuid ? { formalMessageUuid } : {};
        if (state.committed && !('formalMessageUuid' in formal)) continue;
        this.#states.set(key, { ...state, committed: true, frozen: true, ...formal });
        this.#dirty = true;
      }
    } finally {
      this.endBatch();
    }
  }

  completeSession(): void {
    if (this.#sessionCompleted) return;
    this.#sessionCompleted = true;
    this.beginBatch();
    try {
      for (const [key, state] of this.#states) {
        if (state.committed) continue;
        this.#states.set(key, { ...state, committed: true, frozen: true });
        this.#dirty = true;
      }
    } finally {
      this.endBatch();
    }
  }

  observeRun(run: ReplyRun): void {
    const stored = this.#runs.get(run.id);
    const merged = stored ? mergeReplyRun(stored, run) : run;
    if (stored && merged === stored) return;
    this.#runs.set(run.id, merged);
    const sender = withoutAgentPrefix(run.targetAgentUuid);
    const requestKey = outputKey(sender, merged.requestMessageUuid);
    if (!isTerminalReplyRunStatus(merged.status)) {
      if (stored && isControlPlaneDisconnect(stored)) this.#resumeRun(merged, sender, requestKey);
      return;
    }
    const recovering = isControlPlaneDisconnect(merged);
    this.#closedRequests.add(requestKey);
    this.#closedRuns.add(merged.id);
    if (merged.answerMessageUuid !== undefined && !recovering) this.#finalized.add(outputKey(sender, merged.answerMessageUuid));
    const completedWithAnswer = merged.status === 'completed' && merged.answerMessageUuid !== undefined;
    let changed = false;
    for (const [key, state] of this.#states) {
      if (state.senderId !== sender || !this.#belongsToRun(state, merged)) continue;
      const committed = state.committed || (!recovering && !completedWithAnswer);
      const answerMessageUuid = completedWithAnswer ? (merged.answerMessageUuid as string) : state.answerMessageUuid;
      if (state.frozen && state.committed === committed && state.answerMessageUuid === answerMessageUuid) continue;
      this.#states.set(key, { ...state, frozen: true, committed, answerMessageUuid });
      changed = true;
    }
    if (changed) {
      this.#dirty = true;
      this.#publishNow();
    }
  }

  #belongsToRun(state: OutputAnswerState, run: ReplyRun): boolean {
    return state.replyRunId !== undefined ? state.replyRunId === run.id : state.replyToMessageUuid === run.requestMessageUuid;
  }

  #resumeRun(run: ReplyRun, sender: string, requestKey: string): void {
    if (this.#sessionCompleted || this.#completedSummaries.has(requestKey)) return;
    this.#closedRuns.delete(run.id);
    const otherClosed = [...this.#runs.values()].some(
      (other) =>
        other.id !== run.id &&
        this.#closedRuns.has(other.id) &&
        withoutAgentPrefix(other.targetAgentUuid) === sender &&
        other.requestMessageUuid === run.requestMessageUuid,
    );
    if (!otherClosed) this.#closedRequests.delete(requestKey);
    let changed = false;
    for (const [key, state] of this.#states) {
      if (state.senderId !== sender || !this.#belongsToRun(state, run)) continue;
      if (this.#finalized.has(key) || state.committed || !state.frozen) continue;
      this.#states.set(key, { ...state, frozen: false });
      changed = true;
    }
    if (changed) {
      this.#dirty = true;
      this.#publishNow();
    }
  }

  beginBatch(): void {
    this.#batchDepth += 1;
  }

  endBatch(): void {
    this.#batchDepth = Math.max(0, this.#batchDepth - 1);
    if (this.#batchDepth === 0 && this.#dirty) this.#publish();
  }

  #publishNow(): void {
    if (this.#batchDepth === 0) this.#publish();
  }

  #schedulePublication(): void {
    if (this.#batchDepth > 0 || this.#cancelScheduled) return;
    this.#cancelScheduled = this.schedule(() => {
      this.#cancelScheduled = undefined;
      if (this.#dirty && this.#batchDepth === 0) this.#publish();
    });
  }

  #publish(): void {
    this.#cancelScheduled?.();
    this.#cancelScheduled = undefined;
    this.#dirty = false;
    this.#snapshot = [...this.#states.values()];
    for (const listener of [...this.#listeners]) listener();
  }
}
