// The user event stream, POST /api/v1/me/stream: a JSON Lines stream held open until the test
// writes events to it, drops it, or the client goes away.
//
// GET  /__test/me-stream              {open, total, connections: [{id, workspace, token, body, openedAt, closedAt}]}
// POST /__test/me-stream/events       {events: [...], cut?: true}  writes to every open connection;
//                                     cut sends half of the last line and then drops the connection
// POST /__test/me-stream/drop         drops every open connection
// PUT  /__test/me-stream/mode         {mode: "hold" | "fail" | "end"}: how new connections are answered
//                                     (hold open; a 503 envelope error; an empty stream that ends at once)
// DELETE /__test/me-stream            forgets connections and returns to "hold"
import { envelope, readBody, readJson, sendJson } from '../server.mjs';

export function register(app) {
  let connections = [];
  let mode = 'hold';
  let nextId = 1;
  const open = () => connections.filter((c) => c.closedAt === null);
  const describe = ({ res: _res, ...rest }) => rest;
  // Other areas announce their own changes (an installation that settled, ...) on every open stream.
  app.state.userEvents = {
    publish(events) {
      const text = events.map((event) => `${JSON.stringify(event)}\n`).join('');
      for (const connection of open()) connection.res.write(text);
    },
  };

  app.post('/api/v1/me/stream', async (req, res) => {
    const text = (await readBody(req)).toString('utf8');
    const connection = {
      id: nextId++,
      workspace: req.headers['x-workspace-uuid'] ?? null,
      token: req.headers['x-ai-auth-token'] ?? null,
      body: text,
      openedAt: Date.now(),
      closedAt: null,
      res,
    };
    connections.push(connection);
    res.on('close', () => {
      connection.closedAt ??= Date.now();
    });
    if (mode === 'fail') {
      connection.closedAt = Date.now();
      sendJson(res, 503, envelope(null, { success: false, code: 503, message: 'stream unavailable', errorCode: 'service_unavailable' }));
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/x-ndjson; charset=utf-8', 'Cache-Control': 'no-store' });
    if (mode === 'end') {
      connection.closedAt = Date.now();
      res.end();
      return;
    }
    res.flushHeaders();
  });

  app.get('/__test/me-stream', (_req, res) =>
    sendJson(res, 200, { open: open().length, total: connections.length, connections: connections.map(describe) }),
  );
  app.post('/__test/me-stream/events', async (req, res) => {
    const { events = [], cut = false } = (await readJson(req)) ?? {};
    const lines = events.map((event) => `${JSON.stringify(event)}\n`);
    for (const connection of open()) {
      if (cut && lines.length > 0) {
        const last = lines[lines.length - 1];
        connection.res.write(lines.slice(0, -1).join('') + last.slice(0, Math.ceil(last.length / 2)));
        connection.closedAt = Date.now();
        connection.res.destroy();
      } else {
        connection.res.write(lines.join(''));
      }
    }
    sendJson(res, 200, { ok: true, delivered: open().length });
  });
  app.post('/__test/me-stream/drop', (_req, res) => {
    for (const connection of open()) {
      connection.closedAt = Date.now();
      connection.res.destroy();
    }
    sendJson(res, 200, { ok: true });
  });
  app.put('/__test/me-stream/mode', async (req, res) => {
    mode = (await readJson(req))?.mode ?? 'hold';
    sendJson(res, 200, { ok: true, mode });
  });
  app.delete('/__test/me-stream', (_req, res) => {
    for (const connection of open()) connection.res.destroy();
    connections = [];
    mode = 'hold';
    sendJson(res, 200, { ok: true });
  });
}
