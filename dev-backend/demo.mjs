// Demo data of `bash scripts/run.sh`: a signed-in user's workspace with earlier tasks of the sample
// agents, each task answering its next questions with scripted streamed runs (thinking, a tool
// call that waits for the user's approval, plain answers) and one task whose plan waits for the
// user. Everything goes through the same state the routes serve, so the client reads it over the
// ordinary HTTP path; nothing here is a second copy of a route.
import https from 'node:https';
import http from 'node:http';
import { SCRIPTS } from './routes/agent-scripts.mjs';
import { generateHistory, historyOf } from './routes/session-history.mjs';
import { sessionOf } from './routes/sessions.mjs';

const DAY_MS = 86_400_000;

const AGENTS = {
  release: { uuid: 'agt-release', name: 'Release Steward' },
  triage: { uuid: 'agt-triage', name: 'Support Triage' },
  qa: { uuid: 'agt-qa', name: 'QA Pairing' },
};

/** Answers streamed at a pace a person can follow, a few characters at a time. */
const PACE = { chunk_size: 6, batch: 1, interval_ms: 35 };

const ANSWERS = {
  releaseNotes: {
    thinking: 'The tag v4.2.0 holds 23 merged pull requests; grouping them by area before writing.',
    text: [
      '## Release 4.2 — draft notes',
      '',
      '**Highlights**',
      '- Session history now loads 3× faster on long conversations.',
      '- Agents can ask for approval before running commands on your hosts.',
      '',
      '**Fixes**',
      '| Area | Fix |',
      '| --- | --- |',
      '| Sign-in | Expired sessions return to the sign-in page instead of a blank screen |',
      '| Uploads | Files over 20 MB report the limit before uploading |',
      '',
      'Shall I open the pull request against `docs/releases`?',
    ].join('\n'),
  },
  restart: {
    thinking: 'The checkout pods restarted 14 times in the last hour; the newest crash is an out-of-memory kill.',
    text: 'The service is back: all three checkout pods report ready and the error rate fell from 4.1% to 0.2%. I raised nothing else; the memory limit is still worth a look.',
    approval: { tool_name: 'bash', command: 'kubectl rollout restart deployment/checkout -n shop', reason: 'Restarting the deployment interrupts in-flight checkouts for a few seconds.' },
  },
  pullRequest: {
    thinking: 'The notes are ready; opening the pull request needs your approval because it writes to the repository.',
    text: 'Pull request #812 “Release notes for 4.2” is open against `docs/releases`, with the notes above as its only change.',
    approval: { tool_name: 'bash', command: 'gh pr create --base main --head release-notes-4.2 --title "Release notes for 4.2"', reason: 'Opening a pull request writes to the shared repository.' },
  },
  planWritten: {
    thinking: 'Ordering the six tests by how often they failed and by what they share.',
    text: [
      '## Plan: steady payment tests',
      '',
      '1. **Share one clock.** Four of the six tests read the wall clock; give them the suite’s fixed clock.',
      '2. **Wait for the ledger, not for time.** Replace the two `sleep(2)` calls with a wait on the ledger event.',
      '3. **Run the suite 50 times** on the CI runner and report any test that still fails.',
      '',
      'Reply “go” and I start with step 1.',
    ].join('\n'),
  },
  followUp: {
    thinking: 'Reading the question against what this task already covered.',
    text: 'Noted. In this demo my answers are scripted, so this one is the same for every question — but it streams, queues and stops exactly as a real agent’s would.',
  },
};

function record(sessionUuid, agent, name, createdAt) {
  return {
    session_uuid: sessionUuid,
    name,
    agent_uuid: agent.uuid,
    status: 'active',
    created_at: new Date(createdAt).toISOString(),
    updated_at: new Date(createdAt + 3_600_000).toISOString(),
    participants: [{ participant_id: `agent:${agent.uuid}` }],
    participant_info: [{ participant_id: `agent:${agent.uuid}`, kind: 'agent', name: agent.name, status: 'online' }],
  };
}

function scripted(agent, answer) {
  return { ...answer, ...PACE, sender_id: `agent:${agent.uuid}` };
}

/** A question and its answer as the service stores them. */
function exchange(history, sessionUuid, agent, sender, question, answer, at) {
  const ask = { id: history.nextId++, session_uuid: sessionUuid, message_uuid: `demo-q-${history.nextId}`, sender_id: sender, content: question, metadata: {}, created_at: new Date(at).toISOString() };
  const reply = {
    id: history.nextId++,
    session_uuid: sessionUuid,
    message_uuid: `demo-a-${history.nextId}`,
    sender_id: `agent:${agent.uuid}`,
    content: answer,
    reply_to_uuid: ask.message_uuid,
    metadata: {},
    created_at: new Date(at + 40_000).toISOString(),
  };
  history.messages.push(ask, reply);
}

/** The demo sessions, by uuid: where `bash scripts/run.sh` and its smoke test start. */
export const DEMO_SESSIONS = {
  releaseNotes: 'demo-release-notes',
  checkout: 'demo-checkout-restarts',
  plan: 'demo-flaky-tests-plan',
};

/** Fills the backend's state with the demo workspace; `now` fixes the earlier tasks' dates. */
export function seedDemo(app, { now = Date.now() } = {}) {
  const account = app.state.auth?.account;
  if (account) Object.assign(account, { displayName: 'Demo User', workspaceName: 'Demo workspace' });
  const user = `user:${account?.accountUuid ?? 'loopback-user'}`;

  // An earlier task whose next question streams an answer with its thinking, then a tool call
  // that waits for approval, then plain answers.
  const notes = DEMO_SESSIONS.releaseNotes;
  sessionOf(app, notes).record = record(notes, AGENTS.release, 'Draft the 4.2 release notes', now - 2 * DAY_MS);
  exchange(historyOf(app, notes), notes, AGENTS.release, user, 'Which pull requests went into 4.2?', '23 pull requests are merged under the v4.2.0 tag: 9 features, 12 fixes and 2 documentation changes.', now - 2 * DAY_MS);
  Object.assign(sessionOf(app, notes), {
    autoAnswers: [scripted(AGENTS.release, ANSWERS.releaseNotes), scripted(AGENTS.release, ANSWERS.pullRequest)],
    autoAnswer: scripted(AGENTS.release, ANSWERS.followUp),
  });

  // A long earlier task (tool calls, code, reports among its messages) whose next question
  // needs an approval first.
  const checkout = DEMO_SESSIONS.checkout;
  sessionOf(app, checkout).record = record(checkout, AGENTS.triage, 'Checkout pods keep restarting', now - DAY_MS);
  generateHistory(app, checkout, { count: 40, seed: 42 });
  // The generator writes for a generic pair; here the pair is the demo user and this task's agent.
  for (const message of historyOf(app, checkout).messages) {
    const byAgent = String(message.sender_id).startsWith('agent:');
    message.sender_id = byAgent ? `agent:${AGENTS.triage.uuid}` : user;
    message.creator_info = byAgent ? { name: AGENTS.triage.name, kind: 'agent' } : { name: account?.displayName ?? 'Demo User', kind: 'user' };
  }
  Object.assign(sessionOf(app, checkout), { autoAnswers: [scripted(AGENTS.triage, ANSWERS.restart)], autoAnswer: scripted(AGENTS.triage, ANSWERS.followUp) });

  // A task whose plan asks a question before it is written.
  const plan = DEMO_SESSIONS.plan;
  sessionOf(app, plan).record = record(plan, AGENTS.qa, 'Plan: fix the flaky payment tests', now - 3 * 3_600_000);
  exchange(historyOf(app, plan), plan, AGENTS.qa, user, 'Make a plan to fix the flaky payment tests.', 'I found 6 tests that failed at least twice this week. Before I write the plan, one question.', now - 3 * 3_600_000);
  const planHistory = historyOf(app, plan);
  const [question] = SCRIPTS.card({
    element_type: 'AgentPlanInputCard',
    sender_id: `agent:${AGENTS.qa.uuid}`,
    content: 'How should the flaky tests be handled?',
    props: {
      request: {
        protocol: 'plan-input@1',
        event_id: 'demo-plan-input-1',
        run_id: 'demo-plan-run',
        seq: 1,
        created_at: new Date(now - 3 * 3_600_000 + 60_000).toISOString(),
        request_id: 'demo-plan-request',
        plan_id: 'demo-plan',
        revision: 1,
        questions: [
          {
            id: 'approach',
            header: 'Approach',
            question: 'How should the flaky tests be handled?',
            allow_freeform: true,
            recommended_option_id: 'fix',
            options: [
              { id: 'fix', label: 'Fix the root causes', description: 'Slower, but the tests stay in the suite' },
              { id: 'quarantine', label: 'Quarantine first', description: 'Unblocks merges today; fixes follow' },
            ],
          },
        ],
      },
    },
  });
  // Stored as the service keeps a formal answer: in the history the task opens with.
  planHistory.messages.push({ id: planHistory.nextId++, session_uuid: plan, ...question.payload, created_at: new Date(now - 3 * 3_600_000 + 60_000).toISOString() });
  Object.assign(sessionOf(app, plan), { autoAnswers: [scripted(AGENTS.qa, ANSWERS.planWritten)], autoAnswer: scripted(AGENTS.qa, ANSWERS.followUp) });
}

/**
 * The sign-in callback link the demo console hands out, taken through the service's own hand-off
 * page as a browser would follow it, so the client signs in over the ordinary path.
 */
export function demoSignInLink(url, { ca } = {}) {
  const target = new URL('/sso/handoff', url);
  target.search = new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: 'vorn://auth/callback' }).toString();
  const client = target.protocol === 'https:' ? https : http;
  return new Promise((resolve, reject) => {
    const request = client.get(target, { ...(ca ? { ca } : {}), timeout: 10_000 }, (res) => {
      res.resume();
      const location = res.headers.location;
      if (res.statusCode === 302 && location) resolve(location);
      else reject(new Error(`the hand-off answered ${res.statusCode} without a callback link`));
    });
    request.on('timeout', () => request.destroy(new Error('the hand-off did not answer')));
    request.on('error', reject);
  });
}
