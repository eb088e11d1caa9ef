// The skill marketplace's API: search and details of published skills, CORS open to any page.
//
// Test controls: PUT /__test/marketplace {entries?, packages?: {key: text}, status?} replaces
// the listing (and adds packages to the store); DELETE /__test/marketplace restores the samples.
import { envelope, readJson, sendJson } from '../server.mjs';
import { catalogue, resetCatalogue } from '../skill-market-catalogue.mjs';

export function register(app) {
  const state = { status: 200 };
  app.put('/__test/marketplace', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    if (Array.isArray(body.entries)) catalogue.entries = body.entries;
    for (const [key, text] of Object.entries(body.packages ?? {})) catalogue.packages.set(key, Buffer.from(text));
    if (Number.isInteger(body.status)) state.status = body.status;
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/marketplace', (_req, res) => {
    resetCatalogue();
    state.status = 200;
    sendJson(res, 200, { ok: true });
  });

  const idOf = (entry) => entry.id ?? entry.manifest?.id;
  const publisherOf = (entry) => entry.publisher ?? entry.manifest?.publisher;

  app.get('/v1/skills/search', (_req, res, { url }) => {
    if (state.status !== 200) return sendJson(res, state.status, { error: 'unavailable' });
    const q = (url.searchParams.get('q') ?? '').toLowerCase();
    const limit = Math.min(200, Number(url.searchParams.get('limit')) || 50);
    const skills = catalogue.entries.filter((entry) => !q || JSON.stringify(entry).toLowerCase().includes(q)).slice(0, limit);
    sendJson(res, 200, { skills, total: skills.length });
  });

  const detail = (res, params, version) => {
    const entry = catalogue.entries.find((e) => publisherOf(e) === params.publisher && idOf(e) === params.id);
    if (!entry || (version && (entry.latest_version ?? entry.manifest?.version) !== version)) return sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'not found' }));
    sendJson(res, 200, { content: entry });
  };
  app.get('/v1/skills/:publisher/:id', (_req, res, { params }) => detail(res, params));
  app.get('/v1/skills/:publisher/:id/versions/:version', (_req, res, { params }) => detail(res, params, params.version));
}
