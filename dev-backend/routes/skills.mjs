// Workspace skills, in memory: built-in, marketplace and own skills with real package
// archives. Uploads are read as multipart forms with Node's own Request.formData().
//
// Test controls (under /__test/skills):
//   GET    /state    skills (without bytes) and every upload received, with its form fields
//   DELETE /state    back to the sample skills
//   POST   /seed     {id, name, scope, source_type, files: {path: text}, extraTree: [entries]}
//   POST   /faults   {method, path (regex), status, errorCode, message, times, delayMs}
import { randomUUID } from 'node:crypto';
import { Readable } from 'node:stream';

import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';
import { findSkillDoc, readArchive, skillFrontMatter, writeTarGz } from '../skill-archive.mjs';
import { BUILT_IN_SKILLS, WORKSPACE_SKILLS } from '../skill-samples.mjs';

const MAX_UPLOAD_BYTES = 32 * 1024 * 1024;
const PREVIEW_LIMIT = 256 * 1024;

function record(fields) {
  const now = new Date().toISOString();
  return {
    uuid: randomUUID(),
    workspace_uuid: 'ws_demo',
    status: 'active',
    tags: [],
    created_at: now,
    created_by: 'user:acnt_demo',
    updated_at: now,
    updated_by: 'user:acnt_demo',
    metadata: {},
    ...fields,
  };
}

function withPackage(skill, files, originalName) {
  const archive = writeTarGz(files);
  return { skill: { ...skill, original_is_zip: true, original_filename: originalName, package_filename: originalName }, files: new Map(Object.entries(files).map(([k, v]) => [k, Buffer.from(v)])), archive };
}

function samples() {
  const entries = [];
  for (const s of BUILT_IN_SKILLS) {
    const base = record({ id: s.id, name: s.id, alias: s.alias, description: s.description, scope: 'public', source_type: 'package', icon_config: { type: 'preset', preset: { icon: s.icon } }, file_content: s.files['SKILL.md'] });
    entries.push(withPackage(base, s.files, `${s.id}.tar.gz`));
  }
  for (const s of WORKSPACE_SKILLS) {
    const base = record({ id: s.id, name: s.name, description: s.description, scope: 'workspace', source_type: s.sourceType, metadata: { icon: s.icon }, file_content: s.documentation ?? s.files?.['SKILL.md'] ?? '' });
    entries.push(s.files ? withPackage(base, s.files, `${s.id}.tar.gz`) : { skill: { ...base, original_is_zip: false }, files: new Map([['SKILL.md', Buffer.from(base.file_content)]]), archive: null });
  }
  return entries;
}

async function readForm(req, url) {
  const request = new Request(url, { method: req.method, headers: req.headers, body: Readable.toWeb(req), duplex: 'half' });
  return request.formData();
}

export function register(app) {
  const state = { skills: new Map(), uploads: [] };
  app.state.skills = state;
  const faults = installFaults(app, '/__test/skills/faults');
  const reset = () => {
    state.skills.clear();
    state.uploads.length = 0;
    faults.clear();
    for (const entry of samples()) state.skills.set(entry.skill.uuid, entry);
  };
  reset();

  const fail = (res, status, errorCode, message) => sendJson(res, status, envelope(null, { success: false, code: status, errorCode, message }));

  app.get('/__test/skills/state', (_req, res) =>
    sendJson(res, 200, { skills: [...state.skills.values()].map((e) => e.skill), uploads: state.uploads }),
  );
  app.delete('/__test/skills/state', (_req, res) => {
    reset();
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/skills/seed', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const files = body.files ?? { 'SKILL.md': '# seeded' };
    const skill = record({ id: body.id ?? randomUUID(), name: body.name ?? body.id, scope: body.scope ?? 'workspace', source_type: body.source_type ?? 'upload', description: body.description ?? '', metadata: body.metadata ?? {} });
    const entry = withPackage(skill, files, `${skill.name}.tar.gz`);
    entry.extraTree = body.extraTree ?? [];
    state.skills.set(skill.uuid, entry);
    sendJson(res, 200, entry.skill);
  });

  const find = (res, uuid) => {
    const entry = state.skills.get(uuid);
    if (!entry) fail(res, 404, 'resource_not_found', 'skill not found');
    return entry;
  };
  const nameTaken = (name, except) => [...state.skills.values()].some((e) => e.skill.name === name && e.skill.uuid !== except);

  app.get('/api/v1/skills', (_req, res, { url }) => {
    const scope = url.searchParams.get('scope');
    const marketOnly = url.searchParams.get('metadata.market.exists') === 'true';
    const items = [...state.skills.values()]
      .map((e) => e.skill)
      .filter((s) => !scope || s.scope === scope)
      .filter((s) => !marketOnly || s.metadata?.market)
      .sort((a, b) => a.created_at.localeCompare(b.created_at));
    const pageIndex = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const pageSize = Math.min(200, Math.max(1, Number(url.searchParams.get('page_size')) || 20));
    const data = items.slice((pageIndex - 1) * pageSize, pageIndex * pageSize);
    sendJson(res, 200, envelope({ data, pageInfo: { count: data.length, pageIndex, pageSize, totalCount: items.length } }));
  });

  app.post('/api/v1/skills', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const name = typeof body.name === 'string' ? body.name.trim() : '';
    if (!name) return fail(res, 400, 'missing_required_fields', 'name is required');
    if (nameTaken(name)) return fail(res, 409, 'skill_name_already_exists', `A skill named ${name} already exists`);
    const skill = record({ id: name, name, description: body.description ?? '', file_content: body.file_content ?? '', icon_config: body.icon_config, metadata: body.metadata ?? {}, scope: 'workspace', source_type: 'manual', original_is_zip: false });
    state.skills.set(skill.uuid, { skill, files: new Map([['SKILL.md', Buffer.from(skill.file_content)]]), archive: null });
    sendJson(res, 200, envelope(skill));
  });

  app.get('/api/v1/skills/:uuid', (_req, res, { params }) => {
    const entry = find(res, params.uuid);
    if (entry) sendJson(res, 200, envelope(entry.skill));
  });

  app.put('/api/v1/skills/:uuid', async (req, res, { params }) => {
    const entry = find(res, params.uuid);
    if (!entry) return;
    const body = (await readJson(req)) ?? {};
    const name = typeof body.name === 'string' && body.name.trim() ? body.name.trim() : entry.skill.name;
    if (nameTaken(name, entry.skill.uuid)) return fail(res, 409, 'skill_name_already_exists', `A skill named ${name} already exists`);
    entry.skill = { ...entry.skill, name, description: body.description ?? entry.skill.description, file_content: body.file_content ?? entry.skill.file_content, icon_config: body.icon_config ?? entry.skill.icon_config, metadata: { ...entry.skill.metadata, ...(body.metadata ?? {}) }, updated_at: new Date().toISOString() };
    if (!entry.archive) entry.files = new Map([['SKILL.md', Buffer.from(entry.skill.file_content)]]);
    sendJson(res, 200, envelope(entry.skill));
  });

  app.delete('/api/v1/skills/:uuid', (_req, res, { params }) => {
    if (!find(res, params.uuid)) return;
    state.skills.delete(params.uuid);
    sendJson(res, 200, envelope(null));
  });

  const readPackage = async (req, res, url) => {
    if (Number(req.headers['content-length'] ?? 0) > MAX_UPLOAD_BYTES) return void fail(res, 413, 'request_body_too_large', 'package too large');
    let form;
    try {
      form = await readForm(req, url);
    } catch {
      return void fail(res, 400, 'invalid_request_body', 'expected a multipart form');
    }
    const file = form.get('original_file');
    if (!(file instanceof Blob)) return void fail(res, 400, 'missing_required_fields', 'original_file is required');
    const bytes = Buffer.from(await file.arrayBuffer());
    // Every upload that arrives is recorded, also one that is refused below.
    if (req.method === 'POST') {
      state.uploads.push({
        fields: Object.fromEntries([...form.entries()].filter(([, v]) => typeof v === 'string')),
        fileName: file.name,
        fileType: file.type,
        size: bytes.length,
      });
    }
    let files;
    try {
      files = readArchive(bytes);
    } catch (error) {
      return void fail(res, 400, 'invalid_skill_package', `invalid package: ${error.message}`);
    }
    const skillDoc = findSkillDoc(files);
    if (!skillDoc) return void fail(res, 400, 'invalid_skill_package', 'invalid package: SKILL.md is missing');
    return { form, file, bytes, files, skillDoc, front: skillFrontMatter(skillDoc.text) };
  };

  app.post('/api/v1/skills/upload', async (req, res, { url }) => {
    const read = await readPackage(req, res, url);
    if (!read) return;
    const field = (name) => (typeof read.form.get(name) === 'string' ? read.form.get(name) : undefined);
    let metadata = {};
    try {
      metadata = field('metadata') ? JSON.parse(field('metadata')) : {};
    } catch {
      return fail(res, 400, 'invalid_request_body', 'metadata must be JSON');
    }
    const name = read.front.name || field('name');
    if (!name) return fail(res, 400, 'missing_required_fields', 'name is required');
    if (nameTaken(name)) return fail(res, 409, 'skill_name_already_exists', `A skill named ${name} already exists`);
    const skill = record({
      id: name, name, description: read.front.description || field('description') || '', scope: field('scope') ?? 'workspace',
      source_type: field('source_type') ?? 'upload', metadata, file_content: read.skillDoc.text, original_is_zip: true,
      original_filename: read.file.name, package_filename: read.file.name,
    });
    state.skills.set(skill.uuid, { skill, files: read.files, archive: read.bytes });
    sendJson(res, 200, envelope(skill));
  });

  app.put('/api/v1/skills/:uuid/package', async (req, res, { params, url }) => {
    const entry = find(res, params.uuid);
    if (!entry) return;
    const read = await readPackage(req, res, url);
    if (!read) return;
    if (read.front.name && read.front.name !== entry.skill.name) return fail(res, 400, 'skill_package_name_mismatch', 'package names another skill');
    entry.files = read.files;
    entry.archive = read.bytes;
    entry.skill = { ...entry.skill, file_content: read.skillDoc.text, updated_at: new Date().toISOString() };
    sendJson(res, 200, envelope(entry.skill));
  });

  app.get('/api/v1/skills/:uuid/package/tree', (_req, res, { params }) => {
    const entry = find(res, params.uuid);
    if (!entry) return;
    const tree = [...entry.files.entries()].map(([path, body]) => ({ path, type: 'file', size: body.length, content_type: path.endsWith('.md') ? 'text/markdown' : 'text/plain' }));
    sendJson(res, 200, envelope({ uuid: entry.skill.uuid, name: entry.skill.name, original_is_zip: entry.skill.original_is_zip, tree: [...tree, ...(entry.extraTree ?? [])] }));
  });

  app.get('/api/v1/skills/:uuid/package/file', (_req, res, { params, url }) => {
    const entry = find(res, params.uuid);
    if (!entry) return;
    const path = url.searchParams.get('path') ?? '';
    const body = entry.files.get(path) ?? entry.files.get(path.replace(/^\/+/, ''));
    if (!body || path.split('/').includes('..')) return fail(res, 404, 'resource_not_found', 'file not found');
    const truncated = body.length > PREVIEW_LIMIT;
    sendJson(res, 200, envelope({ path, content: body.subarray(0, PREVIEW_LIMIT).toString('utf8'), content_type: path.endsWith('.md') ? 'text/markdown' : undefined, truncated }));
  });

  app.get('/api/v1/skills/:uuid/package/download', (_req, res, { params }) => {
    const entry = find(res, params.uuid);
    if (!entry) return;
    const bytes = entry.archive ?? writeTarGz(Object.fromEntries([...entry.files.entries()]));
    res.writeHead(200, { 'Content-Type': 'application/gzip', 'Content-Length': bytes.length, 'Content-Disposition': `attachment; filename="${encodeURIComponent(entry.skill.name ?? 'skill')}.tar.gz"` });
    res.end(bytes);
  });
}
