// Chat sessions: a scriptable session stream (JSON Lines), message sending and cancelling.
//
// Every session keeps one event log with contiguous sequences (1, 2, 3, ...). A stream request
// replays the log after `last_sequence` (or after `last_event_uuid`, else from the start, framed
// as a hydration with a snapshot after each answer's pieces: ../session-replay.mjs) and then
// follows it live, with heartbeats in between. Tests append events, script whole answers and
// inject faults through the /__test/sessions/... routes below.
import { createHash, randomUUID } from 'node:crypto';
import { envelope, readBody, readJson, sendJson } from '../server.mjs';
import { notePieceSequence, recordAnswer, replayPlan } from '../session-replay.mjs';
import { historyOf } from './session-history.mjs';
import { answerPlanDecision, startPlanRun } from '../plan-runs.mjs';

/**
 * A question or a formal answer also becomes stored history, as the service keeps it: one record per
 * message, so a later state of a message (a plan step that moved on) replaces the earlier one.
 */
function remember(app, sessionUuid, message) {
  const history = historyOf(app, sessionUuid);
  const index = message.message_uuid ? history.messages.findIndex((entry) => entry.message_uuid === message.message_uuid) : -1;
  if (index >= 0) history.messages[index] = { ...history.messages[index], ...message };
  else history.messages.push({ id: history.nextId++, session_uuid: sessionUuid, ...message });
}

/** A plan event of a run is kept with the run's question, where stored history carries its agent events. */
function rememberAgentEvent(app, sessionUuid, requestUuid, event) {
  const question = historyOf(app, sessionUuid).messages.find((entry) => entry.message_uuid === requestUuid);
  if (question) (question.agent_events ??= []).push(event);
}

const HEARTBEAT_MS = 15_000;

function sessionsOf(app) {
  app.state.sessions ??= new Map();
  return app.state.sessions;
}

export function sessionOf(app, uuid) {
  const sessions = sessionsOf(app);
  let session = sessions.get(uuid);
  if (!session) {
    session = {
      uuid,
      events: [],
      listeners: new Set(),
      /** Per-connection faults, consumed one per stream request: {cutAfter, stallMs}. */
      connectionFaults: [],
      /** One-shot faults keyed by sequence: "skip" leaves the event out once, "duplicate" sends it twice. */
      sequenceFaults: new Map(),
      heartbeatMs: HEARTBEAT_MS,
      autoAnswer: null,
      messages: [],
      connections: 0,
    };
    sessions.set(uuid, session);
  }
  return session;
}

/** Appends events to the log, numbering them, and wakes every open stream of the session. */
/** Adds to a session's stored record (its name, source type, ...), for areas that seed sessions of their own. */
export function describeSession(app, uuid, record) {
  const session = sessionOf(app, uuid);
  session.record = { ...(session.record ?? {}), ...record };
}

export function appendSessionEvents(app, uuid, events) {
  const session = sessionOf(app, uuid);
  for (const event of events) {
    const sequence = session.events.length + 1;
    session.events.push({ event_uuid: event.event_uuid ?? `evt-${uuid}-${sequence}`, ...event, sequence });
  }
  for (const listener of session.listeners) listener();
  return session.events.length;
}

/** Where a stream request resumes, and whether it named a cursor at all. */
function startOf(session, body) {
  const last = Number(body?.last_sequence);
  if (Number.isFinite(last) && last > 0) return { index: Math.min(Math.trunc(last), session.events.length), hasCursor: true };
  const uuid = typeof body?.last_event_uuid === 'string' ? body.last_event_uuid : '';
  if (uuid) {
    const index = session.events.findIndex((event) => event.event_uuid === uuid);
    if (index >= 0) return { index: index + 1, hasCursor: true };
  }
  return { index: 0, hasCursor: false };
}

function streamSession(app, session, body, req, res) {
  const fault = session.connectionFaults.shift() ?? {};
  session.connections += 1;
  res.writeHead(200, { 'Content-Type': 'application/x-ndjson; charset=utf-8', 'Cache-Control': 'no-store' });
  const start = startOf(session, body);
  let next = start.index;
  const replay = replayPlan(session, next, start.hasCursor);
  let written = 0;
  let closed = false;
  const finish = () => {
    if (closed) return;
    closed = true;
    session.listeners.delete(pump);
    clearInterval(heartbeat);
  };
  const write = (event) => {
    res.write(`${JSON.stringify(event)}\n`);
    written += 1;
    if (fault.cutAfter !== undefined && written >= fault.cutAfter) {
      finish();
      // Flush what was written, then drop the connection without ending the chunked body: the
      // client sees a connection cut in the middle of the stream.
      res.socket?.end();
      return false;
    }
    return true;
  };
  const writeAll = (events) => events.every((event) => write(event));
  let started = false;
  function pump() {
    if (closed) return;
    if (!started) {
      started = true;
      if (!writeAll(replay.start())) return;
    }
    while (next < session.events.length) {
      const event = session.events[next];
      const replayed = replay.isReplayed(next);
      next += 1;
      const special = session.sequenceFaults.get(event.sequence);
      if (special === 'skip') {
        session.sequenceFaults.delete(event.sequence);
      } else {
        if (replayed && !writeAll(replay.before(event))) return;
        if (!write(event)) return;
        if (special === 'duplicate') {
          session.sequenceFaults.delete(event.sequence);
          if (!write(event)) return;
        }
        if (replayed && !writeAll(replay.after(event))) return;
      }
      if (next === replay.endsAt && !writeAll(replay.end())) return;
    }
    if (session.ended) {
      finish();
      res.end();
    }
  }
  const heartbeat = setInterval(() => {
    if (!closed) write({ type: 'heartbeat', event_uuid: `hb-${randomUUID()}` });
  }, session.heartbeatMs);
  req.on('close', finish);
  res.on('close', finish);
  const begin = () => {
    if (closed) return;
    session.listeners.add(pump);
    pump();
  };
  if (fault.stallMs) setTimeout(begin, fault.stallMs);
  else begin();
}

function outputDelta(session, options, seq, text) {
  return {
    type: 'chat:agent_delta',
    payload: {
      session_uuid: session.uuid,
      sender_id: options.sender_id,
      content: text,
      metadata: {
        schema_version: 'agent-output-stream@1',
        answer_message_uuid: options.answer_uuid,
        reply_to_message_uuid: options.request_uuid,
        reply_run_id: options.run_id,
        round: options.round ?? 1,
        attempt: options.attempt ?? 1,
        stream_seq: seq,
        phase: 'final_answer',
        kind: 'content',
      },
    },
  };
}

function replyRunEvent(session, options, status, revision) {
  const now = new Date().toISOString();
  return {
    type: 'reply_run',
    payload: {
      event_type: 'reply_run',
      timestamp: now,
      reply_run: {
        reply_run_id: options.run_id,
        request_message_uuid: options.request_uuid,
        target_agent_uuid: options.sender_id.replace(/^agent:/, ''),
        session_uuid: session.uuid,
        workspace_uuid: options.workspace_uuid ?? 'ws-loopback',
        status,
        revision,
        last_event_sequence: session.events.length + 1,
        created_at: now,
        queued_at: now,
        updated_at: now,
        ...(status === 'running' ? { started_at: now } : {}),
        ...(status === 'completed' ? { finished_at: now, answer_message_uuid: options.answer_uuid } : {}),
        ...(options.actor_id ? { origin: { kind: 'question', actor_id: options.actor_id } } : {}),
      },
    },
  };
}

function toolCallEvent(answer, approval, kind, status) {
  return {
    type: 'chat:agent_tool_call',
    payload: {
      sender_id: answer.sender_id,
      reply_to_uuid: answer.request_uuid,
      content: kind === 'approval_request' ? '' : String(approval.output ?? 'done'),
      metadata: {
        tool_call_id: approval.tool_call_id,
        tool_name: approval.tool_name ?? 'run_command',
        tool_call_content: approval.command ?? '',
        status,
        tool_event_kind: kind,
        approval_id: approval.approval_id,
        requested_by: answer.sender_id,
        tool_metadata: { approval_required: true, approval_reason: approval.reason ?? 'The command changes the host' },
        reply_run_id: answer.run_id,
        reply_to_message_uuid: answer.request_uuid,
      },
    },
  };
}

/**
 * Streams a whole answer: the run starts, the text goes out in pieces (a thinking piece first
 * when asked), then the formal message and the run's end. Pieces are appended `batch` at a time
 * every `interval_ms`, so a client reads them while they are produced. With `approval` the run
 * stops at a tool call until an approval message names it; with `plan` it first walks a plan
 * (../plan-runs.mjs); a cancel ends it where it stands.
 */
function scriptAnswer(app, session, options) {
  const text = String(options.text ?? '');
  const size = Math.max(1, Number(options.chunk_size) || 8);
  const pieces = [];
  for (let at = 0; at < text.length; at += size) pieces.push(text.slice(at, at + size));
  const answer = {
    sender_id: options.sender_id ?? 'agent:agent-loopback',
    request_uuid: options.request_uuid,
    answer_uuid: options.answer_uuid ?? `ans-${randomUUID()}`,
    run_id: options.run_id ?? `run-${randomUUID()}`,
    round: options.round,
    workspace_uuid: options.workspace_uuid,
    actor_id: options.actor_id,
  };
  const record = recordAnswer(session, answer);
  const lost = new Set(Array.isArray(options.lose_pieces) ? options.lose_pieces.map(Number) : []);
  const head = [replyRunEvent(session, answer, 'running', 1)];
  const tail = [];
  // A piece the producer lost never reaches the log, but the answer's text still holds it.
  const piece = (list, event) => {
    const { stream_seq: seq, kind } = event.payload.metadata;
    record.pieces.push({ seq, kind, text: event.payload.content });
    if (!lost.has(seq)) list.push(event);
  };
  if (options.thinking) {
    piece(head, {
      type: 'chat:agent_thinking',
      payload: { ...outputDelta(session, answer, 1, options.thinking).payload, metadata: { ...outputDelta(session, answer, 1, '').payload.metadata, kind: 'thinking', stream_seq: 1, phase: 'commentary' } },
    });
  }
  const offset = options.thinking ? 1 : 0;
  pieces.forEach((text, index) => piece(tail, outputDelta(session, answer, index + 1 + offset, text)));
  tail.push({
    type: 'chat:agent',
    payload: { message_uuid: answer.answer_uuid, sender_id: answer.sender_id, content: text, reply_to_uuid: answer.request_uuid, metadata: { reply_run_id: answer.run_id } },
  });
  tail.push(replyRunEvent(session, answer, 'completed', 3));
  const batch = Math.max(1, Number(options.batch) || head.length + tail.length + 4);
  const interval = Math.max(0, Number(options.interval_ms) || 0);
  const run = { answer, cancelled: false, approval: null, streamed: '' };
  (session.runs ??= new Map()).set(answer.request_uuid ?? answer.run_id, run);
  const drip = (events, done) => {
    let index = 0;
    const step = () => {
      if (run.cancelled) return;
      const slice = events.slice(index, index + batch);
      index += slice.length;
      const last = appendSessionEvents(app, session.uuid, slice);
      for (const event of slice) {
        if (event.type === 'chat:agent_delta' && event.payload.metadata?.kind === 'content') run.streamed += event.payload.content;
        if (event.type === 'chat:agent') remember(app, session.uuid, { ...event.payload, created_at: new Date().toISOString() });
        else if (event.type === 'chat:agent_event' && String(event.payload?.event_type ?? '').startsWith('plan_')) rememberAgentEvent(app, session.uuid, answer.request_uuid, event);
      }
      slice.forEach((event, position) => {
        if (event.payload?.metadata?.stream_seq !== undefined) notePieceSequence(session, last - slice.length + 1 + position, answer.answer_uuid);
      });
      if (index < events.length) setTimeout(step, interval);
      else done?.();
    };
    step();
  };
  if (options.approval) {
    const approval = { tool_call_id: `tool-${randomUUID()}`, approval_id: `approval-${randomUUID()}`, ...options.approval };
    drip([...head, toolCallEvent(answer, approval, 'approval_request', 'waiting_approval'), replyRunEvent(session, answer, 'waiting_approval', 2)], () => {
      run.approval = {
        id: approval.approval_id,
        resume(action) {
          run.approval = null;
          const status = action === 'reject' ? 'rejected' : 'completed';
          drip([toolCallEvent(answer, approval, 'approval_decision', status === 'rejected' ? 'rejected' : 'approved'), toolCallEvent(answer, approval, 'result', status), replyRunEvent(session, answer, 'running', 2), ...tail]);
        },
      };
    });
  } else if (options.plan) {
    startPlanRun({ run, answer, options, drip, head, tail, runEvent: (status, revision, other = answer) => replyRunEvent(session, other, status, revision) });
  } else {
    drip([...head, ...tail]);
  }
  return { ...answer, pieces: pieces.length, events: head.length + tail.length };
}

/** The user behind the request's token, as the service names message authors. */
function senderOf(app, req) {
  const entry = app.state.auth?.tokens.get(String(req.headers['x-ai-auth-token'] ?? ''));
  return entry ? `user:${entry.account.accountUuid}` : 'user:loopback-user';
}

export function register(app) {
  app.post('/api/v1/sessions/:session_uuid/stream', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    streamSession(app, sessionOf(app, params.session_uuid), body, req, res);
  });

  app.post('/api/v1/sessions/:session_uuid/messages', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    session.messages.push(body);
    // A retried send with the request id of an accepted one is the same message.
    const repeat = typeof body.client_request_id === 'string' ? session.accepted?.get(body.client_request_id) : undefined;
    if (repeat) return sendJson(res, 200, envelope(repeat));
    const uuid = `msg-${randomUUID()}`;
    const now = new Date().toISOString();
    const approvalId = body.metadata?.approval_id;
    if (typeof approvalId === 'string') {
      // An approval answers the run waiting on it; it is an action, not a question.
      const waiting = [...(session.runs?.values() ?? [])].find((run) => run.approval?.id === approvalId);
      if (!waiting) return sendJson(res, 409, envelope(null, { success: false, code: 409, message: 'approval is not pending', errorCode: 'approval_not_pending' }));
      waiting.approval.resume(body.metadata.tool_approval_action);
      return sendJson(res, 200, envelope({ message_uuid: uuid, created_at: now, server_time: now, reply_runs: [] }));
    }
    const decision = answerPlanDecision(session, body.metadata, uuid);
    if (decision) {
      if (decision.status !== 200) return sendJson(res, decision.status, envelope(null, { success: false, code: decision.status, message: decision.message, errorCode: decision.errorCode }));
      // Decisions on the plan itself are kept as the user's messages (history reads them to know what was
      // decided); a step's confirmation is only the run's business.
      if (decision.kept) remember(app, session.uuid, { message_uuid: uuid, sender_id: senderOf(app, req), content: body.content ?? '', metadata: body.metadata, created_at: now });
      return sendJson(res, 200, envelope({ message_uuid: uuid, created_at: now, server_time: now, reply_runs: [] }));
    }
    if (session.sendFailures > 0) {
      session.sendFailures -= 1;
      return sendJson(res, 500, envelope(null, { success: false, code: 500, message: 'scripted send failure', errorCode: 'server_error' }));
    }
    if (session.sendDelayMs) await new Promise((resolve) => setTimeout(resolve, session.sendDelayMs));
    const question = { message_uuid: uuid, sender_id: senderOf(app, req), content: body.content ?? '', metadata: body.metadata ?? {}, created_at: now };
    appendSessionEvents(app, session.uuid, [{ type: 'message.created', payload: question }]);
    remember(app, session.uuid, question);
    const runs = [];
    const script = Array.isArray(session.autoAnswers) && session.autoAnswers.length > 0 ? session.autoAnswers.shift() : session.autoAnswer;
    if (script) {
      const answer = scriptAnswer(app, session, { ...script, request_uuid: uuid, actor_id: question.sender_id });
      runs.push({
        reply_run_id: answer.run_id,
        request_message_uuid: uuid,
        target_agent_uuid: answer.sender_id.replace(/^agent:/, ''),
        status: 'queued',
        revision: 0,
        last_event_sequence: session.events.length,
        queued_at: now,
        created_at: now,
        updated_at: now,
      });
    }
    const reply = { message_uuid: uuid, created_at: now, message: { id: session.messages.length, created_at: now }, metadata: body.metadata ?? {}, reply_runs: runs, server_time: now };
    if (typeof body.client_request_id === 'string') (session.accepted ??= new Map()).set(body.client_request_id, reply);
    sendJson(res, 200, envelope(reply));
  });

  app.post('/api/v1/sessions/:session_uuid/messages/:message_uuid/cancel', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    (session.cancels ??= []).push(params.message_uuid);
    const run = session.runs?.get(params.message_uuid);
    const events = [];
    if (run && !run.cancelled) {
      // The run stops where it stands: nothing more of it reaches the log.
      run.cancelled = true;
      run.approval = null;
      events.push(replyRunEvent(session, run.answer, 'cancelled', 9));
      // What the agent wrote before the stop is kept as its answer, marked cancelled.
      if (run.streamed) {
        const { answer } = run;
        const message = { message_uuid: answer.answer_uuid, sender_id: answer.sender_id, content: run.streamed, reply_to_uuid: answer.request_uuid, metadata: { reply_run_id: answer.run_id, status: 'cancelled' } };
        events.push({ type: 'chat:agent', payload: message });
        remember(app, params.session_uuid, { ...message, created_at: new Date().toISOString() });
      }
    }
    events.push({ type: 'message_cancel_result', payload: { metadata: { cancel_status: 'cancelled', target_message_uuid: params.message_uuid, reason: body.reason } } });
    appendSessionEvents(app, params.session_uuid, events);
    sendJson(res, 200, envelope({ cancelled: true }));
  });

  app.get('/api/v1/sessions/:session_uuid', (_req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    sendJson(res, 200, envelope({ session_uuid: session.uuid, approval_mode: session.approvalMode ?? 'on', ...(session.record ?? {}) }));
  });

  // Completing a task: the session closes; the service's summary then arrives on the stream.
  app.put('/api/v1/sessions/:session_uuid/status', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    if (body.action !== 'closing') return sendJson(res, 400, envelope(null, { success: false, code: 400, message: 'unknown action', errorCode: 'invalid_action' }));
    session.record = { ...(session.record ?? {}), status: 'closing' };
    sendJson(res, 200, envelope({ session: { session_uuid: session.uuid, status: 'closing' } }));
  });

  app.put('/api/v1/sessions/:session_uuid/approval-mode', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    session.approvalMode = body.approval_mode === 'off' ? 'off' : 'on';
    sendJson(res, 200, envelope({ approval_mode: session.approvalMode }));
  });

  // Attachments: uploads are kept in memory, listed newest last and served back. Tests read what
  // arrived (size and SHA-256 of the file's bytes) from the session's test state.
  app.post('/api/v1/sessions/:session_uuid/assets', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const refuse = (message) => sendJson(res, 400, envelope(null, { success: false, code: 400, message, errorCode: 'invalid_request_body' }));
    let form;
    try {
      form = await new Response(await readBody(req), { headers: { 'content-type': String(req.headers['content-type'] ?? '') } }).formData();
    } catch {
      return refuse('expected a multipart form');
    }
    const file = form.get('file');
    if (!(file instanceof Blob)) return refuse('file is required');
    const bytes = Buffer.from(await file.arrayBuffer());
    const given = form.get('type');
    const type = given === 'image' || given === 'video' ? given : 'file';
    const name = typeof file.name === 'string' && file.name !== '' ? file.name : 'upload';
    const asset = { asset_uuid: `asset-${randomUUID()}`, content_type: file.type || 'application/octet-stream', kind: 'internal_asset', name, size: bytes.length, type };
    (session.assets ??= []).push(asset);
    (session.uploads ??= []).push({ asset_uuid: asset.asset_uuid, name, size: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') });
    sendJson(res, 200, { attachment: asset });
  });
  app.get('/api/v1/sessions/:session_uuid/attachments', (_req, res, { params, url }) => {
    const assets = sessionOf(app, params.session_uuid).assets ?? [];
    const page = Number(url.searchParams.get('page') ?? 1);
    const size = Number(url.searchParams.get('page_size') ?? 20);
    const data = assets.slice((page - 1) * size, page * size).map((asset) => ({ ...asset, asset_type: asset.type }));
    sendJson(res, 200, envelope({ data, pageInfo: { count: data.length, pageIndex: page, pageSize: size, totalCount: assets.length } }));
  });
  app.get('/api/v1/sessions/:session_uuid/attachments/:asset_uuid/download', (_req, res, { params }) => {
    const asset = (sessionOf(app, params.session_uuid).assets ?? []).find((entry) => entry.asset_uuid === params.asset_uuid);
    if (!asset) return sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'not found', errorCode: 'asset_not_found' }));
    res.writeHead(200, {
      'Content-Type': asset.content_type,
      'Content-Disposition': `attachment; filename*=UTF-8''${encodeURIComponent(asset.name)}`,
      'Access-Control-Expose-Headers': 'Content-Disposition',
    });
    res.end(`bytes of ${asset.name}`);
  });

  // Test controls.
  app.put('/__test/sessions/:session_uuid/record', async (req, res, { params }) => {
    sessionOf(app, params.session_uuid).record = (await readJson(req)) ?? {};
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/sessions/:session_uuid/events', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    const last = appendSessionEvents(app, params.session_uuid, Array.isArray(body.events) ? body.events : []);
    sendJson(res, 200, { last_sequence: last });
  });
  app.post('/__test/sessions/:session_uuid/answer', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    sendJson(res, 200, scriptAnswer(app, sessionOf(app, params.session_uuid), body));
  });
  app.put('/__test/sessions/:session_uuid/config', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    if (body.heartbeat_ms !== undefined) session.heartbeatMs = Math.max(10, Number(body.heartbeat_ms));
    if (body.auto_answer !== undefined) session.autoAnswer = body.auto_answer;
    // One script per coming question, in order, before `auto_answer` applies again.
    if (Array.isArray(body.auto_answers)) session.autoAnswers = [...body.auto_answers];
    if (body.send_failures !== undefined) session.sendFailures = Math.max(0, Number(body.send_failures) || 0);
    if (body.send_delay_ms !== undefined) session.sendDelayMs = Math.max(0, Number(body.send_delay_ms) || 0);
    if (body.ended !== undefined) {
      session.ended = Boolean(body.ended);
      for (const listener of session.listeners) listener();
    }
    sendJson(res, 200, { ok: true });
  });
  /** {connections: [{cut_after, stall_ms}], skip: [sequence], duplicate: [sequence]} */
  app.post('/__test/sessions/:session_uuid/faults', async (req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    for (const fault of body.connections ?? []) session.connectionFaults.push({ cutAfter: fault.cut_after, stallMs: fault.stall_ms });
    for (const sequence of body.skip ?? []) session.sequenceFaults.set(sequence, 'skip');
    for (const sequence of body.duplicate ?? []) session.sequenceFaults.set(sequence, 'duplicate');
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/sessions/:session_uuid', (_req, res, { params }) => {
    const session = sessionOf(app, params.session_uuid);
    sendJson(res, 200, { events: session.events, messages: session.messages, connections: session.connections, open: session.listeners.size, cancels: session.cancels ?? [], uploads: session.uploads ?? [] });
  });
}
