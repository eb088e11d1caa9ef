import {
  modelIntelligenceToModelConfig,
  normalizeModelIntelligence,
  type ModelConfig,
  type ModelIntelligence,
  type ModelReasoning,
} from '../../../chat';
import { parseCronExpression, normalizeCronExpression, DEFAULT_CRON_EXPRESSION, type ScheduleType } from './cronExpression';
import { buildDeliveryConfig, type DeliveryConfig, type DeliveryTarget } from './delivery';
import { buildIntervalSpec, DEFAULT_RUN_TIME, type IntervalUnit } from './intervalSpec';
import {
  SCHEDULE_INPUT_TYPE_KEY,
  type InputContext,
  type ScheduledTaskView,
  type ScheduleSpec,
} from './scheduledJob';
import { resolveScheduleTimeZone, zonedDateParts, zonedTimeToInstant } from './timeZone';

export interface ScheduledTaskForm {
  title: string;
  prompt: string;
  inputContext: InputContext | null;
  targetAgentUuid: string;
  targetSkillUuid: string;
  scheduleType: ScheduleType;
  scheduleExpr: string;
  scheduleRunAt: string;
  intervalUnit: IntervalUnit;
  intervalEvery: number | string;
  intervalAtMinute: number | string;
  intervalAtTime: string;
  intervalAtWeekday: number | string;
  intervalAtDay: number | string;
  intervalAtMonth: number | string;
  approvalMode: 'default' | 'full_access';
  modelIntelligence: ModelIntelligence;
  modelReasoning?: ModelReasoning;
  /** YYYY-MM-DD, or empty. */
  expirationAt: string;
  deliveryEnabled: boolean;
  deliveryTargets: DeliveryTarget[];
}

export function createScheduledTaskForm(): ScheduledTaskForm {
  return {
    title: '',
    prompt: '',
    inputContext: null,
    targetAgentUuid: '',
    targetSkillUuid: '',
    scheduleType: 'daily',
    scheduleExpr: DEFAULT_CRON_EXPRESSION,
    scheduleRunAt: '',
    intervalUnit: 'hour',
    intervalEvery: 1,
    intervalAtMinute: 0,
    intervalAtTime: DEFAULT_RUN_TIME,
    intervalAtWeekday: 1,
    intervalAtDay: 1,
    intervalAtMonth: 1,
    approvalMode: 'default',
    modelIntelligence: 'auto',
    expirationAt: '',
    deliveryEnabled: false,
    deliveryTargets: [],
  };
}

export function buildScheduleSpec(form: ScheduledTaskForm, zone: string | null | undefined): ScheduleSpec {
  const timezone = resolveScheduleTimeZone(zone);
  if (form.scheduleType === 'custom') return { interval: buildIntervalSpec(form), timezone, type: 'interval' };
  return { expr: normalizeCronExpression(form.scheduleExpr), timezone, type: 'cron' };
}

const pad2 = (value: number): string => String(value).padStart(2, '0');

/** The last second of a calendar date in the zone, so a task may run all of its last day. */
export function expirationDateToInstant(date: string | null | undefined, zone: string | null | undefined): string | undefined {
  if (typeof date !== 'string') return undefined;
  const pieces = date.trim().split('-');
  if (pieces.length !== 3) return undefined;
  const [year, month, day] = pieces.map((piece) => (/^\d+$/.test(piece) ? Number(piece) : Number.NaN)) as [
    number,
    number,
    number,
  ];
  if (![year, month, day].every(Number.isFinite)) return undefined;
  const instant = zonedTimeToInstant({ year, month, day, hour: 23, minute: 59, second: 59 }, resolveScheduleTimeZone(zone));
  const result = new Date(instant);
  return Number.isNaN(result.getTime()) ? undefined : result.toISOString();
}

function calendarDate(instant: string, zone: string): string {
  const ms = Date.parse(instant);
  if (!Number.isFinite(ms)) return '';
  const { year, month, day } = zonedDateParts(ms, zone);
  return `${String(year).padStart(4, '0')}-${pad2(month)}-${pad2(day)}`;
}

/**
 * The edit form of a task. A one-time schedule becomes a daily one at the wall time that
 * `run_at` shows in the task's zone, the zone every other time of the task is shown in.
 */
export function formFromScheduledTask(view: ScheduledTaskView): ScheduledTaskForm {
  const form = createScheduledTaskForm();
  const schedule = view.schedule;
  const zone = resolveScheduleTimeZone(schedule.timezone);
  form.title = view.title;
  form.prompt = view.prompt ?? '';
  form.inputContext = view.inputContext ?? null;
  form.targetAgentUuid = view.targetAgentUuid;
  form.targetSkillUuid = '';
  form.approvalMode = view.approvalMode;
  form.modelIntelligence = view.modelIntelligence;
  if (view.modelReasoning) form.modelReasoning = view.modelReasoning;
  form.deliveryEnabled = view.delivery.enabled;
  form.deliveryTargets = view.delivery.targets.map((target) => ({ ...target }));
  form.expirationAt = view.expirationAt ? calendarDate(view.expirationAt, zone) : '';
  if (schedule.type === 'interval' && schedule.interval) {
    const interval = schedule.interval;
    form.scheduleType = 'custom';
    form.scheduleExpr = '';
    form.intervalUnit = interval.unit;
    form.intervalEvery = Number.isFinite(interval.every) ? interval.every : 1;
    form.intervalAtDay = interval.at_day ?? 1;
    form.intervalAtMinute = interval.at_minute ?? 0;
    form.intervalAtMonth = interval.at_month ?? 1;
    form.intervalAtTime = interval.at_time ?? DEFAULT_RUN_TIME;
    form.intervalAtWeekday = interval.at_weekday ?? 1;
    return form;
  }
  let expression = (schedule.expr ?? '').trim() || DEFAULT_CRON_EXPRESSION;
  if (schedule.type === 'once') {
    const runAt = schedule.run_at === undefined ? Number.NaN : Date.parse(schedule.run_at);
    const parts = Number.isFinite(runAt) ? zonedDateParts(runAt, zone) : { hour: 9, minute: 0 };
    expression = `${parts.minute} ${parts.hour} * * *`;
  }
  form.scheduleExpr = expression;
  form.scheduleType = view.scheduleInputType === 'crontab' ? 'crontab' : parseCronExpression(expression).scheduleType;
  return form;
}

export interface ScheduledJobBody {
  delivery: DeliveryConfig;
  model_config: ModelConfig;
  expiration_at?: string | null;
  metadata: { approval_mode: 'on' | 'off'; model_intelligence?: ModelIntelligence; schedule_input_type: 'crontab' | 'visual' };
  input_context?: InputContext;
  prompt: string;
  schedule: ScheduleSpec;
  target_agent_uuid: string;
  target_skill_uuid?: string;
  title: string;
}

function shiftedInputContext(context: InputContext, shift: number): InputContext {
  if (shift === 0) return context;
  const move = <T extends { start_utf16: number; end_utf16: number }>(entry: T): T => ({
    ...entry,
    start_utf16: entry.start_utf16 - shift,
    end_utf16: entry.end_utf16 - shift,
  });
  return { skills: context.skills.map(move), references: context.references.map(move) };
}

/**
 * The create (and update) body. Trimming the prompt moves its marks by the white space removed
 * in front, so the service still finds each skill and reference where the user put it.
 */
export function buildScheduledJobBody(
  form: ScheduledTaskForm,
  zone: string | null | undefined,
  mode: 'create' | 'update' = 'create',
): ScheduledJobBody {
  const choice = normalizeModelIntelligence(form.modelIntelligence);
  const expiration = expirationDateToInstant(form.expirationAt, zone);
  const leading = form.prompt.length - form.prompt.trimStart().length;
  const metadata: ScheduledJobBody['metadata'] = {
    approval_mode: form.approvalMode === 'full_access' ? 'off' : 'on',
    ...(choice.startsWith('model:') ? {} : { model_intelligence: choice }),
    [SCHEDULE_INPUT_TYPE_KEY]: form.scheduleType === 'crontab' ? 'crontab' : 'visual',
  } as ScheduledJobBody['metadata'];
  const body: ScheduledJobBody = {
    delivery: buildDeliveryConfig(form.deliveryEnabled ? form.deliveryTargets.map((t) => t.targetSessionUuid) : []),
    model_config: { ...modelIntelligenceToModelConfig(choice), reasoning: form.modelReasoning },
    ...(expiration !== undefined ? { expiration_at: expiration } : mode === 'update' ? { expiration_at: null } : {}),
    metadata,
    ...(form.inputContext ? { input_context: shiftedInputContext(form.inputContext, leading) } : {}),
    prompt: form.prompt.trim(),
    schedule: buildScheduleSpec(form, zone),
    target_agent_uuid: form.targetAgentUuid.trim(),
    ...(form.targetSkillUuid.trim() !== '' ? { target_skill_uuid: form.targetSkillUuid.trim() } : {}),
    title: form.title.trim(),
  };
  if (body.model_config.reasoning === undefined) delete body.model_config.reasoning;
  return body;
}
