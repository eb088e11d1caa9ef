// Read state per session: unread count, first unread, last read and seen messages. Reading a
// message marks every earlier message of the history read.
import { envelope, readJson, sendJson } from '../server.mjs';
import { historyOf } from './session-history.mjs';

function readStateOf(app, uuid) {
  app.state.readState ??= new Map();
  let state = app.state.readState.get(uuid);
  if (!state) {
    state = { lastReadIndex: -1, lastSeen: null, posts: [] };
    app.state.readState.set(uuid, state);
  }
  return state;
}

function wire(app, uuid) {
  const messages = historyOf(app, uuid).messages;
  const state = readStateOf(app, uuid);
  // Process messages (reasoning) are not something to read; answers and others' messages are.
  const countable = (message) => !String(message.sender_id ?? '').startsWith('user:') && message.metadata?.presentation !== 'reasoning';
  const unread = messages.slice(state.lastReadIndex + 1).filter(countable);
  const last = messages[messages.length - 1];
  const lastRead = messages[state.lastReadIndex];
  return {
    unread_count: unread.length,
    first_unread_message_id: unread[0]?.id ?? null,
    last_message_id: last?.id ?? null,
    last_read_message_id: lastRead?.id ?? null,
    last_seen_message_id: state.lastSeen,
    mentioned_me: false,
  };
}

export function register(app) {
  app.get('/api/v1/sessions/:session_uuid/read_state', (_req, res, { params }) => {
    sendJson(res, 200, envelope(wire(app, params.session_uuid)));
  });

  app.post('/api/v1/sessions/:session_uuid/read', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    const state = readStateOf(app, params.session_uuid);
    state.posts.push(body);
    const messages = historyOf(app, params.session_uuid).messages;
    const index = messages.findIndex((message) => (body.message_id !== undefined && message.id === body.message_id) || (body.message_uuid !== undefined && message.message_uuid === body.message_uuid));
    if (index < 0) return sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'message not found', errorCode: 'message_not_found' }));
    state.lastReadIndex = Math.max(state.lastReadIndex, index);
    state.lastSeen = messages[index].id;
    sendJson(res, 200, envelope(wire(app, params.session_uuid)));
  });

  app.get('/__test/read-state/:session_uuid', (_req, res, { params }) => sendJson(res, 200, { posts: readStateOf(app, params.session_uuid).posts, state: wire(app, params.session_uuid) }));
  /** {last_read_index} puts the read mark at a position of the history. */
  app.put('/__test/read-state/:session_uuid', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    readStateOf(app, params.session_uuid).lastReadIndex = Number(body.last_read_index ?? -1);
    sendJson(res, 200, { ok: true });
  });
}
