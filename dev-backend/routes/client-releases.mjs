// Desktop client release manifests on the release host, under /vorn-app/desktop/<brand>/stable:
// a latest pointer per platform and a manifest per version, for the keph and jaxo brands.
// Tests script any path through PUT /__test/client-releases
// ({path, status, location, delayMs, body}: `body` as given when a string, else as JSON;
// `location` answers with a redirect); DELETE /__test/client-releases forgets the scripts.
import { readJson, sendJson } from '../server.mjs';

const PREFIX = '/vorn-app/desktop/';
const VERSION = '1.4.0';
const PUBLISHED = '2026-11-20T08:00:00Z';
const FILES = {
  macos: { platformKey: 'darwin-aarch64', fileName: (brand) => `${brand === 'jaxo' ? 'Jaxo' : 'Keph'} Agent Ridor_${VERSION}_aarch64.dmg`, size: 98_566_144 },
  windows: { platformKey: 'windows-x86_64', fileName: (brand) => `${brand === 'jaxo' ? 'Jaxo' : 'Keph'} Agent Ridor_${VERSION}_x64-setup.exe`, size: 71_303_168 },
};

function origin(req) {
  return `${req.socket.encrypted ? 'https' : 'http'}://${req.headers.host}`;
}

function defaultDocument(req, pathname) {
  const match = /^\/vorn-app\/desktop\/(keph|jaxo)\/stable\/(?:(macos|windows)\/latest\.json|versions\/(macos|windows)\/([^/]+)\.json)$/.exec(pathname);
  if (!match) return null;
  const [, brand, latestPlatform, versionPlatform, version] = match;
  if (latestPlatform) return { version: VERSION, pub_date: PUBLISHED };
  if (decodeURIComponent(version) !== VERSION) return null;
  const folder = `${origin(req)}${PREFIX}${brand}/stable`;
  const file = FILES[versionPlatform];
  const fileName = file.fileName(brand);
  return {
    brand,
    channel: 'stable',
    version: VERSION,
    artifacts: [
      {
        platform: versionPlatform,
        platformKey: file.platformKey,
        fileName,
        url: `${folder}/${encodeURIComponent(VERSION)}/${versionPlatform}/${encodeURIComponent(fileName)}`,
        size: file.size,
      },
      { platform: versionPlatform, platformKey: file.platformKey, fileName: `${fileName}.sig`, url: `${folder}/${VERSION}/${versionPlatform}/${encodeURIComponent(fileName)}.sig`, size: 412 },
    ],
  };
}

export function register(app) {
  const scripts = new Map();
  app.state.clientReleases = scripts;

  app.put('/__test/client-releases', async (req, res) => {
    const script = await readJson(req);
    if (!script || typeof script.path !== 'string' || !script.path.startsWith(PREFIX)) {
      sendJson(res, 400, { error: `path must begin ${PREFIX}` });
      return;
    }
    scripts.set(script.path, script);
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/client-releases', (_req, res) => {
    scripts.clear();
    sendJson(res, 200, { ok: true });
  });

  app.get(`${PREFIX}*`, async (req, res, { url }) => {
    const script = scripts.get(url.pathname);
    if (script?.delayMs > 0) await new Promise((resolve) => setTimeout(resolve, script.delayMs));
    if (script?.location) {
      res.writeHead(script.status ?? 302, { Location: script.location, 'Cache-Control': 'no-store' });
      res.end();
      return;
    }
    const body = script ? script.body : defaultDocument(req, url.pathname);
    if (body === null || body === undefined) {
      sendJson(res, 404, { error: 'no such release file' });
      return;
    }
    res.writeHead(Number.isInteger(script?.status) ? script.status : 200, { 'Content-Type': 'application/json; charset=utf-8', 'Cache-Control': 'no-store' });
    res.end(typeof body === 'string' ? body : JSON.stringify(body));
  });
}
