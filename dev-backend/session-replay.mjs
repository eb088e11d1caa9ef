// How the loopback session stream replays history, as the service does: a stream request
// without a cursor gets the session's log inside "session_hydration_begin" / "session_hydration_end";
// each streamed answer's pieces in it are framed by "reply_replay_begin" / "reply_replay_end", and
// right after the answer's last replayed piece comes a "replace_snapshot" of everything the agent
// produced up to that piece. A client that lost a piece resynchronises from that snapshot.

/** Remembers the pieces of an answer as the agent produced them, those the log lost included. */
export function recordAnswer(session, answer) {
  session.answers ??= new Map();
  session.deltaOwners ??= new Map();
  const record = { ...answer, pieces: [] };
  session.answers.set(answer.answer_uuid, record);
  return record;
}

/** Notes which answer a logged piece belongs to, by its log sequence. */
export function notePieceSequence(session, sequence, answerUuid) {
  session.deltaOwners.set(sequence, answerUuid);
}

function controlEvent(type, answer) {
  return { type, payload: answer ? { reply_run_id: answer.run_id, answer_message_uuid: answer.answer_uuid } : {} };
}

function snapshotEvent(session, answer, streamSeq) {
  const pieces = answer.pieces.filter((piece) => piece.seq <= streamSeq);
  const content = pieces.filter((piece) => piece.kind === 'content').map((piece) => piece.text).join('');
  const thinking = pieces.filter((piece) => piece.kind === 'thinking').map((piece) => piece.text).join('');
  const round = answer.round ?? 1;
  const attempt = answer.attempt ?? 1;
  return {
    type: 'chat:agent_stream_control',
    payload: {
      session_uuid: session.uuid,
      sender_id: answer.sender_id,
      content,
      metadata: {
        schema_version: 'agent-output-stream@1',
        answer_message_uuid: answer.answer_uuid,
        reply_to_message_uuid: answer.request_uuid,
        reply_run_id: answer.run_id,
        round,
        attempt,
        stream_seq: streamSeq,
        phase: 'final_answer',
        kind: 'content',
        operation: 'replace_snapshot',
        output_snapshot: { rounds: [{ round, attempt, stream_seq: streamSeq, phase: 'final_answer', content, thinking_content: thinking }] },
      },
    },
  };
}

/**
 * The replay of a connection: `before(event)` and `after(event)` give the control events and
 * snapshots to write around each replayed log event, `end()` those that close the replay.
 * Without a cursor and with history to replay, the whole replay is a hydration.
 */
export function replayPlan(session, startIndex, hasCursor) {
  const replayEnd = session.events.length;
  const hydrate = !hasCursor && startIndex < replayEnd;
  const owners = session.deltaOwners ?? new Map();
  const lastPiece = new Map();
  for (let index = startIndex; index < replayEnd; index += 1) {
    const sequence = session.events[index].sequence;
    const owner = owners.get(sequence);
    if (owner) lastPiece.set(owner, sequence);
  }
  let open;
  return {
    start: () => (hydrate ? [controlEvent('session_hydration_begin')] : []),
    before(event) {
      const answer = hydrate && !open ? session.answers?.get(owners.get(event.sequence)) : undefined;
      if (!answer) return [];
      open = answer;
      return [controlEvent('reply_replay_begin', answer)];
    },
    after(event) {
      if (!hydrate || !open || lastPiece.get(open.answer_uuid) !== event.sequence) return [];
      const answer = open;
      open = undefined;
      return [snapshotEvent(session, answer, event.payload.metadata.stream_seq), controlEvent('reply_replay_end', answer)];
    },
    isReplayed: (index) => index < replayEnd,
    endsAt: replayEnd,
    end() {
      if (!hydrate) return [];
      const closing = open ? [controlEvent('reply_replay_end', open)] : [];
      open = undefined;
      return [...closing, controlEvent('session_hydration_end')];
    },
  };
}
