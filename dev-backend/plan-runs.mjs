// Scripted plan runs. Before its answer, a run can lay out a plan that waits for the user's approval and
// then walk its steps, each waiting for a confirmation. The user's decisions arrive as ordinary session
// messages (their metadata names the plan, revision and step); one about a plan or step that is not
// waiting is refused as stale, 409 "invalid_message_metadata", as the service refuses a decision taken
// on an outdated plan.
//
// In a session's `auto_answer` (PUT /__test/sessions/:session_uuid/config):
//   plan: {plan_id?, revision?, title?, summary?, approval? (default true),
//          steps?: [{section_id?, item_id?, title, text?}]}
// The answer's text streams once the last step is confirmed; "cancel" on a step ends the plan
// interrupted, a rejected plan ends the run with a short note instead of the answer.
import { randomUUID } from 'node:crypto';

const DECISIONS = new Set(['approve', 'reject', 'revise', 'interrupt']);

const DEFAULT_STEPS = [
  { section_id: 'inspect', item_id: 'usage', title: 'Measure disk usage', text: 'List the largest directories on db-2.' },
  { section_id: 'fix', item_id: 'rotate', title: 'Compress rotated logs', text: 'Compress logs older than a day and keep the last seven.' },
];

function planEvent(answer, plan, type, state, extra = {}) {
  const now = new Date().toISOString();
  return {
    type: 'chat:agent_event',
    payload: {
      event_type: type,
      event_uuid: `plan-evt-${randomUUID()}`,
      message_uuid: `plan-${type}-${plan.plan_id}-${plan.revision}`,
      sender_id: answer.sender_id,
      created_at: now,
      reply_to_message_uuid: answer.request_uuid,
      metadata: { event_type: type, plan_id: plan.plan_id, plan_revision: plan.revision, plan_state: state, reply_run_id: answer.run_id },
      data: { plan_id: plan.plan_id, plan_revision: plan.revision, created_at: now, ...extra },
    },
  };
}

function stepCard(answer, plan, step, index, status, seq) {
  const root = 'plan_step';
  const payload = {
    protocol: 'plan-step@1',
    event_id: `plan-step-${plan.plan_id}-${step.item_id}-${seq}`,
    run_id: answer.run_id,
    seq,
    created_at: new Date().toISOString(),
    plan_id: plan.plan_id,
    revision: plan.revision,
    section_id: step.section_id,
    item_id: step.item_id,
    step_index: index + 1,
    total_steps: plan.steps.length,
    status,
    confirmation_required: true,
    allowed_actions: status === 'awaiting_confirmation' ? ['continue', 'cancel'] : [],
    title: step.title,
    ...(step.text ? { text: step.text } : {}),
  };
  return {
    type: 'chat:agent',
    payload: {
      // One message per step: its later states replace the waiting card.
      message_uuid: `plan-step-${plan.plan_id}-${plan.revision}-${step.item_id}`,
      sender_id: answer.sender_id,
      created_at: new Date().toISOString(),
      content: '',
      reply_to_uuid: answer.request_uuid,
      metadata: { reply_run_id: answer.run_id },
      render_document: {
        type: 'doc',
        nodes: [{ type: 'agent_render', schema: 'json-render', version: '1.0', spec: { root, elements: { [root]: { type: 'AgentPlanStepCard', props: { step: payload }, children: [] } }, state: {}, version: '1.0' } }],
      },
    },
  };
}

function note(answer, text) {
  return { type: 'chat:agent', payload: { message_uuid: `ans-${randomUUID()}`, sender_id: answer.sender_id, content: text, reply_to_uuid: answer.request_uuid, metadata: { reply_run_id: answer.run_id } } };
}

/**
 * Starts a plan run: `drip` appends events at the run's pace, `tail` is the answer and the run's end,
 * `runEvent(status, revision)` a reply-run record. The run waits in `run.plan` for each decision.
 */
export function startPlanRun({ run, answer, options, drip, head, tail, runEvent }) {
  const given = options.plan ?? {};
  const steps = (Array.isArray(given.steps) && given.steps.length > 0 ? given.steps : DEFAULT_STEPS).map((step, index) => ({
    section_id: String(step.section_id ?? 'steps'),
    item_id: String(step.item_id ?? `step-${index + 1}`),
    title: String(step.title ?? `Step ${index + 1}`),
    text: step.text === undefined ? undefined : String(step.text),
  }));
  const plan = { plan_id: String(given.plan_id ?? `plan-${randomUUID().slice(0, 8)}`), revision: Number(given.revision) > 0 ? Number(given.revision) : 1, steps };
  let seq = 1;
  const end = (events) => {
    run.plan = null;
    drip([...events, runEvent('completed', 9)]);
  };
  const waitForStep = (index, before) => {
    const step = steps[index];
    seq += 1;
    drip([...before, stepCard(answer, plan, step, index, 'awaiting_confirmation', seq)], () => {
      run.plan = {
        accepts: (metadata) =>
          metadata.event_type === 'plan_step_action' && metadata.plan_id === plan.plan_id && Number(metadata.revision) === plan.revision && metadata.item_id === step.item_id && metadata.section_id === step.section_id,
        decide(metadata) {
          run.plan = null;
          seq += 1;
          if (metadata.action === 'cancel') {
            end([stepCard(answer, plan, step, index, 'cancelled', seq), planEvent(answer, plan, 'plan_interrupted', 'plan_interrupted'), note(answer, 'Stopped the plan as you asked.')]);
            return;
          }
          const done = stepCard(answer, plan, step, index, 'completed', seq);
          if (index + 1 < steps.length) waitForStep(index + 1, [done]);
          else drip([done, planEvent(answer, plan, 'plan_completed', 'plan_completed'), ...tail]);
        },
      };
    });
  };
  const outline = { title: String(given.title ?? 'Free space on db-2'), summary: String(given.summary ?? 'Find what fills the disk, then compress old logs.'), steps: steps.map((step) => ({ id: step.item_id, title: step.title, status: 'pending' })) };
  if (given.approval === false) {
    waitForStep(0, head);
    return;
  }
  drip([...head, planEvent(answer, plan, 'plan_final', 'final_plan_pending_approval', outline), runEvent('waiting_approval', 2)], () => {
    run.plan = {
      accepts: (metadata) => DECISIONS.has(metadata.plan_action) && metadata.plan_id === plan.plan_id && Number(metadata.plan_revision) === plan.revision,
      decide(metadata) {
        run.plan = null;
        if (metadata.plan_action === 'approve') {
          waitForStep(0, [planEvent(answer, plan, 'plan_approved', 'executing'), runEvent('running', 3)]);
          return;
        }
        const type = metadata.plan_action === 'interrupt' ? 'plan_interrupted' : 'plan_rejected';
        end([planEvent(answer, plan, type, type === 'plan_rejected' ? 'plan_rejected_or_revising' : type, metadata.reason ? { reason: String(metadata.reason) } : {}), note(answer, type === 'plan_rejected' ? 'Understood; I will not follow that plan.' : 'Stopped the plan as you asked.')]);
      },
    };
  });
}

/** Whether a message's metadata is a decision about a plan (a plan-mode question is not). */
function isPlanDecision(metadata) {
  return (DECISIONS.has(metadata?.plan_action) && typeof metadata.plan_id === 'string') || metadata?.event_type === 'plan_step_action';
}

/**
 * Hands a plan decision to the run waiting for it. Returns undefined for any other message, else the reply:
 * {status: 200} when a run took it, {status: 409} when nothing waits for that plan, revision or step.
 */
export function answerPlanDecision(session, metadata) {
  if (!isPlanDecision(metadata)) return undefined;
  const waiting = [...(session.runs?.values() ?? [])].find((run) => !run.cancelled && run.plan?.accepts(metadata));
  if (!waiting) return { status: 409, errorCode: 'invalid_message_metadata', message: 'the plan is not waiting for this decision' };
  waiting.plan.decide(metadata);
  return { status: 200 };
}
