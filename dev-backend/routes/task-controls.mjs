// Task controls of the chat page: renaming a task, the console task a session came from with the
// context it brought along, and task insights pushed onto a session's stream. Faults on demand
// through POST /__test/task-controls/faults (see ../faults.mjs).
import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';
import { historyOf } from './session-history.mjs';
import { appendSessionEvents, sessionOf } from './sessions.mjs';

const NAME_MAX = 60;
const DESC_MAX = 120;
const codePoints = (text) => [...text].length;

/** A sample console task, as a web console would hand one over: a log search that raised the alert. */
function sampleTasks() {
  const now = Date.now();
  return new Map([
    [
      'lt-disk-pressure',
      {
        task: { task_uuid: 'lt-disk-pressure', status: 'running', context_snapshot_id: 'snap-1', has_context: true },
        context: {
          task_uuid: 'lt-disk-pressure',
          captured_at: new Date(now - 600_000).toISOString(),
          source: { workspace_name: 'Production', workspace_uuid: 'ws-prod', route: '/logs/explorer' },
          details: {
            contextType: 'log_list',
            q: 'host:db-2 AND level:error',
            qtype: 'vql',
            timeRange: [now - 3_600_000, now - 600_000],
            workspaceUUIDs: ['ws-prod'],
            index: 'default',
            targetRegion: 'eu-west',
          },
          runbook: { title: 'Disk pressure on database hosts', url: 'https://runbooks.example/disk-pressure' },
        },
      },
    ],
  ]);
}

function tasksOf(app) {
  app.state.consoleTasks ??= sampleTasks();
  return app.state.consoleTasks;
}

export function register(app) {
  const faults = installFaults(app, '/__test/task-controls/faults');

  // Renaming a task: a required name of at most 60 characters, a description of at most 120.
  app.put('/api/v1/sessions/:session_uuid', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    const name = typeof body.name === 'string' ? body.name.trim() : '';
    const desc = typeof body.desc === 'string' ? body.desc.trim() : undefined;
    if (!name || codePoints(name) > NAME_MAX || (desc !== undefined && codePoints(desc) > DESC_MAX)) {
      return sendJson(res, 400, envelope(null, { success: false, code: 400, message: 'invalid task name or description', errorCode: 'invalid_parameter' }));
    }
    const session = sessionOf(app, params.session_uuid);
    const updatedAt = new Date().toISOString();
    session.record = { ...(session.record ?? {}), name, ...(desc ? { desc } : {}), updated_at: updatedAt };
    (session.renames ??= []).push({ name, ...(desc ? { desc } : {}) });
    sendJson(res, 200, envelope({ session_uuid: session.uuid, name, ...(desc ? { desc } : {}), updated_at: updatedAt }));
  });

  app.get('/api/v1/lantrel/tasks/:task_uuid', (_req, res, { params }) => {
    const entry = tasksOf(app).get(params.task_uuid);
    if (!entry) return sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'task not found', errorCode: 'task_not_found' }));
    sendJson(res, 200, envelope(entry.task));
  });

  app.get('/api/v1/lantrel/tasks/:task_uuid/context', (_req, res, { params }) => {
    const entry = tasksOf(app).get(params.task_uuid);
    if (!entry?.context) return sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'context not found', errorCode: 'context_not_found' }));
    sendJson(res, 200, envelope(entry.context));
  });

  // Tests and the demo: set a console task {task, context}; a context may name another task on purpose.
  app.put('/__test/console-tasks/:task_uuid', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    tasksOf(app).set(params.task_uuid, { task: { task_uuid: params.task_uuid, ...(body.task ?? {}) }, context: body.context ?? null });
    sendJson(res, 200, { ok: true });
  });

  // Findings of an agent at work: one "task_insight" event on the session's stream, kept in history
  // as the service keeps it, on the message it names (else among the session's events).
  app.post('/__test/task-insights/:session_uuid', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    const items = Array.isArray(body.items) ? body.items : [];
    const event = {
      type: 'chat:agent_event',
      payload: {
        event_type: 'task_insight',
        message_uuid: body.message_uuid,
        created_at: new Date().toISOString(),
        metadata: { event_type: 'task_insight', data: { items } },
      },
    };
    const sequence = appendSessionEvents(app, params.session_uuid, [event]);
    const stored = { ...event, event_uuid: `evt-${params.session_uuid}-${sequence}` };
    const history = historyOf(app, params.session_uuid);
    const message = history.messages.find((entry) => entry.message_uuid === body.message_uuid);
    if (message) (message.agent_events ??= []).push(stored);
    else history.sessionEvents.push(stored);
    sendJson(res, 200, { ok: true, sequence });
  });

  app.get('/__test/sessions/:session_uuid/renames', (_req, res, { params }) => sendJson(res, 200, sessionOf(app, params.session_uuid).renames ?? []));
  app.delete('/__test/task-controls', (_req, res) => {
    faults.clear();
    app.state.consoleTasks = sampleTasks();
    sendJson(res, 200, { ok: true });
  });
}
