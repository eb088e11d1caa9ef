// Knowledge notes of a workspace and the chart data their blocks query.
//
// Notes live in memory per workspace (header "x-workspace-uuid"), each with an etag that every
// change renews; a change whose ifMatch is stale answers HTTP 412. Test controls:
//   PUT  /__test/knowledge {canCreate?, reset?}     — creation right, or the sample notes again
//   POST /__test/knowledge/touch {noteUUID}         — another member's edit (new etag, new text)
// Saves failing on demand (500, cut connection, stall) go through /__test/replies.
import { randomUUID } from 'node:crypto';

import { envelope, readJson, sendJson } from '../server.mjs';
import { chartDataEntries } from './knowledge/chart-data.mjs';
import { sampleNotes } from './knowledge/sample-notes.mjs';

const DEFAULT_WORKSPACE = 'ws-loopback-1';
const SECOND_WORKSPACE = 'ws-loopback-2';
const NOTE_TYPES = ['normal', 'runbook', 'statuspages'];

function newEtag() {
  return randomUUID().slice(0, 8);
}

function seed() {
  const now = Date.now();
  return sampleNotes().map((note, index) => ({
    noteUUID: `note-${String(index + 1).padStart(3, '0')}`,
    title: note.title,
    noteType: note.noteType,
    isPublic: 1,
    tags: note.tags,
    tagKV: note.tagKV,
    content: note.content,
    etag: newEtag(),
    isFavourited: index === 0,
    canEdit: !note.readOnly,
    canDelete: !note.readOnly,
    canChangeVisibility: !note.readOnly,
    updatedAt: now - index * 3_600_000,
  }));
}

function stateOf(app) {
  app.state.knowledge ??= { workspaces: new Map(), canCreate: true };
  return app.state.knowledge;
}

function workspaceOf(req) {
  const header = req.headers['x-workspace-uuid'];
  return typeof header === 'string' && header !== '' ? header : DEFAULT_WORKSPACE;
}

function notesOf(app, req) {
  const state = stateOf(app);
  const workspace = workspaceOf(req);
  if (!state.workspaces.has(workspace)) state.workspaces.set(workspace, workspace === DEFAULT_WORKSPACE ? seed() : []);
  return state.workspaces.get(workspace);
}

function fail(res, status, errorCode, message) {
  sendJson(res, status, envelope(null, { success: false, code: status, errorCode, message }));
}

function summary(note) {
  const { content: _content, updatedAt: _updatedAt, ...rest } = note;
  return rest;
}

/** `key:"value"` pairs joined by blanks, with \" and \\ escapes inside values. */
export function parseTagKVQuery(text) {
  const pairs = [];
  const pattern = /([^\s:]+):"((?:[^"\\]|\\.)*)"/g;
  let match;
  while ((match = pattern.exec(text)) !== null) pairs.push({ key: match[1], value: match[2].replace(/\\(.)/g, '$1') });
  return pairs;
}

function matchesFilters(note, body) {
  if (body.noteType && note.noteType !== body.noteType) return false;
  if (body.isFavourited === true && !note.isFavourited) return false;
  if (Array.isArray(body.tags) && body.tags.some((tag) => !note.tags.includes(tag))) return false;
  if (typeof body.tagKVQuery === 'string') {
    if (parseTagKVQuery(body.tagKVQuery).some(({ key, value }) => note.tagKV[key] !== value)) return false;
  }
  return true;
}

function searchRank(note, search) {
  if (search === '') return 1;
  if (note.title.toLowerCase().includes(search)) return 2;
  return note.content.toLowerCase().includes(search) ? 1 : 0;
}

async function bodyOf(req) {
  const body = await readJson(req).catch(() => undefined);
  return body && typeof body === 'object' ? body : {};
}

function findNote(app, req, res, uuid) {
  const note = notesOf(app, req).find((entry) => entry.noteUUID === uuid);
  if (!note) fail(res, 404, 'note.not_found', 'Note not found');
  return note;
}

function checkEtag(res, note, ifMatch) {
  if (ifMatch === note.etag) return true;
  fail(res, 412, 'note.version_conflict', 'The note was changed by someone else');
  return false;
}

function cleanTags(value) {
  return Array.isArray(value) ? [...new Set(value.filter((tag) => typeof tag === 'string' && tag.trim() !== '').map((tag) => tag.trim()))] : [];
}

function cleanTagKV(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return {};
  return Object.fromEntries(Object.entries(value).filter(([key, entry]) => key.trim() !== '' && typeof entry === 'string'));
}

function filteredForOptions(app, req, body) {
  return notesOf(app, req).filter((note) => matchesFilters(note, { noteType: body.noteType, isFavourited: body.isFavourited }));
}

function counted(entries, limit) {
  return [...entries.values()].sort((a, b) => b.count - a.count).slice(0, Math.max(1, Math.min(Number(limit) || 50, 200)));
}

export function register(app) {
  const base = '/api/v1/workspace/notes';

  app.put('/__test/knowledge', async (req, res) => {
    const body = await bodyOf(req);
    const state = stateOf(app);
    if (typeof body.canCreate === 'boolean') state.canCreate = body.canCreate;
    if (body.reset) state.workspaces.clear();
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/knowledge/touch', async (req, res) => {
    const body = await bodyOf(req);
    const note = notesOf(app, req).find((entry) => entry.noteUUID === body.noteUUID);
    if (!note) return sendJson(res, 404, { error: 'no such note' });
    note.content += '\nEdited by another member.\n';
    note.etag = newEtag();
    sendJson(res, 200, { etag: note.etag });
  });

  app.post(`${base}/list`, async (req, res) => {
    const body = await bodyOf(req);
    const pageSize = Math.max(1, Math.min(Number(body.pageSize) || 20, 100));
    const pageIndex = Math.max(1, Number(body.pageIndex) || 1);
    const search = typeof body.search === 'string' ? body.search.trim().toLowerCase() : '';
    const matching = notesOf(app, req)
      .filter((note) => matchesFilters(note, body) && searchRank(note, search) > 0)
      .sort((a, b) => searchRank(b, search) - searchRank(a, search) || b.updatedAt - a.updatedAt);
    const page = matching.slice((pageIndex - 1) * pageSize, pageIndex * pageSize);
    sendJson(res, 200, envelope({
      data: page.map(summary),
      pageInfo: { count: page.length, pageIndex, pageSize, totalCount: matching.length },
      canCreate: stateOf(app).canCreate,
    }));
  });

  app.get(`${base}/get`, (req, res, { url }) => {
    const note = findNote(app, req, res, url.searchParams.get('noteUUID'));
    if (note) sendJson(res, 200, envelope({ ...summary(note), content: note.content }));
  });

  app.post(`${base}/add`, async (req, res) => {
    const body = await bodyOf(req);
    if (!stateOf(app).canCreate) return fail(res, 403, 'note.forbidden', 'You cannot create notes here');
    const title = typeof body.title === 'string' ? body.title.trim() : '';
    if (title === '') return fail(res, 400, 'note.title_required', 'Title is required');
    const note = {
      noteUUID: `note-${randomUUID().slice(0, 8)}`,
      title,
      noteType: NOTE_TYPES.includes(body.noteType) ? body.noteType : 'normal',
      isPublic: body.isPublic === 0 ? 0 : 1,
      tags: cleanTags(body.tags),
      tagKV: cleanTagKV(body.tagKV),
      content: typeof body.content === 'string' ? body.content : '',
      etag: newEtag(),
      isFavourited: false,
      canEdit: true,
      canDelete: true,
      canChangeVisibility: true,
      updatedAt: Date.now(),
    };
    notesOf(app, req).unshift(note);
    sendJson(res, 200, envelope({ ...summary(note), content: note.content }));
  });

  app.post(`${base}/modify`, async (req, res) => {
    const body = await bodyOf(req);
    const note = findNote(app, req, res, body.noteUUID);
    if (!note) return;
    if (!note.canEdit) return fail(res, 403, 'note.forbidden', 'You cannot edit this note');
    if (!checkEtag(res, note, body.ifMatch)) return;
    if (typeof body.title === 'string' && body.title.trim() !== '') note.title = body.title.trim();
    if (typeof body.content === 'string') note.content = body.content;
    if ((body.isPublic === 0 || body.isPublic === 1) && note.canChangeVisibility) note.isPublic = body.isPublic;
    if (body.tags !== undefined) note.tags = cleanTags(body.tags);
    if (body.tagKV !== undefined) note.tagKV = cleanTagKV(body.tagKV);
    note.etag = newEtag();
    note.updatedAt = Date.now();
    sendJson(res, 200, envelope({ ...summary(note), content: note.content }));
  });

  app.post(`${base}/delete`, async (req, res) => {
    const body = await bodyOf(req);
    const note = findNote(app, req, res, body.noteUUID);
    if (!note) return;
    if (!note.canDelete) return fail(res, 403, 'note.forbidden', 'You cannot delete this note');
    if (!checkEtag(res, note, body.ifMatch)) return;
    const notes = notesOf(app, req);
    notes.splice(notes.indexOf(note), 1);
    sendJson(res, 200, envelope(null));
  });

  for (const [action, favourite] of [['add', true], ['delete', false]]) {
    app.post(`${base}/favorite/${action}`, async (req, res) => {
      const note = findNote(app, req, res, (await bodyOf(req)).noteUUID);
      if (!note) return;
      note.isFavourited = favourite;
      sendJson(res, 200, envelope(null));
    });
  }

  app.post(`${base}/tag/options`, async (req, res) => {
    const body = await bodyOf(req);
    const search = typeof body.tagSearch === 'string' ? body.tagSearch.toLowerCase() : '';
    const counts = new Map();
    for (const note of filteredForOptions(app, req, body)) {
      for (const tag of note.tags) {
        if (!tag.toLowerCase().includes(search)) continue;
        counts.set(tag, { tag, count: (counts.get(tag)?.count ?? 0) + 1 });
      }
    }
    sendJson(res, 200, envelope({ data: counted(counts, body.limit) }));
  });

  app.post(`${base}/tagkv/options`, async (req, res) => {
    const body = await bodyOf(req);
    const counts = new Map();
    for (const note of filteredForOptions(app, req, body)) {
      for (const [key, value] of Object.entries(note.tagKV)) {
        if (typeof body.key === 'string') {
          const search = typeof body.valueSearch === 'string' ? body.valueSearch.toLowerCase() : '';
          if (key !== body.key || !value.toLowerCase().includes(search)) continue;
          const id = `${key}\u0000${value}`;
          counts.set(id, { key, value, count: (counts.get(id)?.count ?? 0) + 1 });
        } else {
          const search = typeof body.keySearch === 'string' ? body.keySearch.toLowerCase() : '';
          if (!key.toLowerCase().includes(search)) continue;
          counts.set(key, { key, value: '', count: (counts.get(key)?.count ?? 0) + 1 });
        }
      }
    }
    sendJson(res, 200, envelope({ data: counted(counts, body.limit) }));
  });

  app.post('/api/v1/workspace/qv/query_data', async (req, res) => {
    const body = await bodyOf(req);
    const queries = Array.isArray(body.queries) ? body.queries.slice(0, 50) : [];
    const workspace = workspaceOf(req);
    sendJson(res, 200, envelope({ data: chartDataEntries(queries, [workspace, SECOND_WORKSPACE]) }));
  });
}
