import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { HttpError } from '../../../http';
import type { HttpErrorInit } from '../../../http/HttpError';
import { buildIntervalSpec, INVALID_INTERVAL_EVERY } from './intervalSpec';
import {
  readLegacyScheduleSpec,
  readScheduledJobRun,
  readScheduledTaskView,
  type ScheduledTaskView,
} from './scheduledJob';
import {
  deliveryErrorKind,
  runNowErrorKind,
  scheduledTaskLoadErrorKind,
  scheduleErrorMessage,
  scheduledTaskSaveErrorMessage,
} from './scheduleErrors';
import {
  buildScheduledJobBody,
  createScheduledTaskForm,
  expirationDateToInstant,
  formFromScheduledTask,
} from './scheduleForm';
import { formatNextRunSummary, formatScheduleSummary } from './scheduleSummary';
import { textsOf } from './testTexts';
import { zonedTimeToInstant } from './timeZone';

// The device clock must never leak into schedule arithmetic: run away from UTC.
beforeAll(() => {
  vi.stubEnv('TZ', 'Pacific/Chatham');
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const en = textsOf('en-US');
const zh = textsOf('zh-CN');

function httpError(init: Partial<HttpErrorInit>): HttpError {
  return new HttpError({
    message: 'failed',
    kind: 'http',
    status: null,
    statusText: null,
    code: null,
    errorCode: null,
    backendMessage: null,
    traceId: null,
    retryAfterSeconds: null,
    translationKey: null,
    data: null,
    method: 'POST',
    url: '/api/v1/scheduled_jobs',
    notify: false,
    ...init,
  });
}

describe('wall clock', () => {
  it.each([
    ['ordinary time', { year: 2026, month: 1, day: 15, hour: 9, minute: 0, second: 0 }, ['2026-01-15T14:00:00.000Z']],
    ['skipped time lands an offset step away', { year: 2026, month: 3, day: 8, hour: 2, minute: 30, second: 0 }, ['2026-03-08T06:30:00.000Z', '2026-03-08T07:30:00.000Z']],
    ['repeated time takes one of its instants', { year: 2026, month: 11, day: 1, hour: 1, minute: 30, second: 0 }, ['2026-11-01T05:30:00.000Z', '2026-11-01T06:30:00.000Z']],
  ])('%s in New York', (_, parts, accepted) => {
    expect(accepted).toContain(new Date(zonedTimeToInstant(parts, 'America/New_York')).toISOString());
  });

  it.each([
    ['2026-03-08', 'America/New_York', '2026-03-09T03:59:59.000Z'],
    ['2026-06-30', 'Asia/Shanghai', '2026-06-30T15:59:59.000Z'],
    ['2026-3', 'UTC', undefined],
    ['abcd-01-01', 'UTC', undefined],
    ['', 'UTC', undefined],
  ])('expiration %j in %s', (date, zone, expected) => {
    expect(expirationDateToInstant(date, zone)).toBe(expected);
  });

  it('falls back to the device zone for an invalid one', () => {
    expect(expirationDateToInstant('2026-01-01', 'Not/AZone')).toBe('2026-01-01T10:14:59.000Z');
  });
});

describe('buildIntervalSpec', () => {
  it.each([
    [{ intervalUnit: 'hour', intervalEvery: 2_562_047 }, { unit: 'hour', every: 2_562_047, at_minute: 0 }],
    [{ intervalUnit: 'year', intervalEvery: '2', intervalAtDay: 29, intervalAtMonth: 2 }, { unit: 'year', every: 2, at_time: '09:00', at_day: 29, at_month: 2 }],
    [{ intervalUnit: 'month', intervalEvery: '', intervalAtDay: 31, intervalAtTime: ' 07:15 ' }, { unit: 'month', every: 1, at_time: '07:15', at_day: 31 }],
    [{ intervalUnit: 'week', intervalEvery: 1 }, { unit: 'week', every: 1, at_time: '09:00', at_weekday: 1 }],
    [{ intervalUnit: 'fortnight', intervalEvery: 3 }, { unit: 'hour', every: 3, at_minute: 0 }],
  ])('%j', (form, expected) => {
    const spec = buildIntervalSpec(form);
    expect(spec).toEqual(expected);
    expect(Object.keys(spec)).toEqual(Object.keys(expected));
  });

  it.each([
    { intervalUnit: 'hour', intervalEvery: 2_562_048 },
    { intervalUnit: 'year', intervalEvery: 9_000 },
    { intervalUnit: 'day', intervalEvery: 0 },
    { intervalUnit: 'day', intervalEvery: 1.5 },
    { intervalUnit: 'day', intervalEvery: 'abc' },
  ])('refuses %j', (form) => {
    expect(() => buildIntervalSpec(form)).toThrow(new RangeError(INVALID_INTERVAL_EVERY));
  });
});

describe('readScheduledTaskView', () => {
  const job = {
    id: 'job-1',
    title: '  ',
    status: 'active',
    expired: true,
    target_agent_uuid: 'agent-t',
    metadata: {
      approval_mode: 'off',
      model_intelligence: 'pro',
      schedule_input_type: 'crontab',
      participants: [
        { participant_id: 'agent:other', status: 'offline' },
        { participant_id: 'agent:agent-t', status: 'online' },
      ],
    },
    delivery: {
      enabled: true,
      targets: [
        { target_type: 'channel_session', target_session_uuid: ' s1 ' },
        { target_type: 'email', target_session_uuid: 's2' },
        { target_type: 'channel_session', target_session: { uuid: 's3', chat_id: 'c3', platform: '' } },
        { target_type: 'channel_session' },
      ],
    },
    prompt: '  do it  ',
    last_error: ' boom ',
  };

  it('normalises a service record', () => {
    const view = readScheduledTaskView(job, { detail: true }) as ScheduledTaskView;
    expect(view).toMatchObject({
      taskUuid: 'job-1',
      title: 'job-1',
      status: 'expired',
      isEnabled: true,
      approvalMode: 'full_access',
      modelIntelligence: 'pro',
      schedule: { expr: '', timezone: 'Asia/Shanghai', type: 'cron' },
      scheduleInputType: 'crontab',
      agentStatus: 'online',
      prompt: 'do it',
      lastError: 'boom',
      inputContext: { skills: [], references: [] },
      nextRunAt: null,
    });
    expect(view.delivery.targets.map((t) => [t.targetSessionUuid, t.targetSession?.name, t.targetSession?.platform])).toEqual([
      ['s1', undefined, undefined],
      ['s3', 'c3', 'unknown'],
    ]);
  });

  it.each([
    [{ model_config: { model: 'auto:fast' }, metadata: { model_intelligence: 'pro' } }, 'fast'],
    [{ metadata: { model_intelligence: 'constructor' } }, 'auto'],
    [{}, 'auto'],
  ])('model choice of %j', (extra, expected) => {
    expect(readScheduledTaskView({ uuid: 'u', ...extra })?.modelIntelligence).toBe(expected);
  });

  it.each([null, [], 'job', { title: 'no id' }])('reads %j as absent', (value) => {
    expect(readScheduledTaskView(value)).toBeUndefined();
  });
});

describe('readScheduledJobRun', () => {
  it.each([
    [{ finished_at: '2026-01-01T00:00:02Z' }, 'succeeded'],
    [{ finished_at: '2026-01-01T00:00:02Z', error_message: 'x' }, 'failed'],
    [{}, 'running'],
    [{ status: 'success' }, 'succeeded'],
    [{ status: 'bogus', error_message: 'x' }, 'failed'],
  ])('status of %j', (extra, status) => {
    expect(readScheduledJobRun({ uuid: 'r', ...extra })?.status).toBe(status);
  });

  it('reads counts, delivery results and the duration', () => {
    const run = readScheduledJobRun({
      id: 'r',
      started_at: '2026-01-01T00:00:00.000Z',
      finished_at: '2026-01-01T00:00:02.900Z',
      metadata: {
        tokens: 'many',
        usage: { total_tokens: '12', message_count: 3 },
        delivery_results: [{ target_session_uuid: 's', delivery_status: 'sent' }, { error: 'lost' }, 'x'],
      },
    });
    expect(run).toMatchObject({ uuid: 'r', tokenCount: 12, messageCount: 3, durationSeconds: 2 });
    expect(run?.deliveryResults).toEqual([
      { targetSessionUuid: 's', deliveryStatus: 'sent', status: 'unknown', deliveryMessageUuid: undefined, error: undefined },
    ]);
    expect(readScheduledJobRun({ uuid: 'r', started_at: '2026-01-02T00:00:00Z', finished_at: '2026-01-01T00:00:00Z' })?.durationSeconds).toBeUndefined();
  });
});

describe('readLegacyScheduleSpec', () => {
  it.each([
    [{ schedule_expr: '@interval:{"unit":"day","every":"x","at_time":"08:00","at_day":"3"}' }, { interval: { unit: 'day', every: 1, at_time: '08:00' }, type: 'interval' }],
    [{ schedule_expr: '@interval:{"unit":"decade"}' }, { expr: '@interval:{"unit":"decade"}', type: 'cron' }],
    [{ schedule_expr: '@interval:nope' }, { expr: '@interval:nope', type: 'cron' }],
    [{ schedule_expr: '15 8 * * *' }, { expr: '15 8 * * *', type: 'cron' }],
    [{ schedule_frequency: 'weekdays', schedule_time: '07:30' }, { expr: '30 07 * * 1-5', type: 'cron' }],
    [{ schedule_frequency: 'hourly' }, { expr: '0 * * * *', type: 'cron' }],
    [{ schedule_frequency: 'monthly' }, { expr: '00 09 1 * *', type: 'cron' }],
    [{}, { expr: '00 09 * * *', type: 'cron' }],
  ])('%j', (record, expected) => {
    expect(readLegacyScheduleSpec(record)).toEqual({ ...expected, timezone: 'Asia/Shanghai' });
  });
});

describe('form and body', () => {
  const detail = (schedule: unknown, extra: Record<string, unknown> = {}) =>
    readScheduledTaskView({ uuid: 'u', title: 'T', target_agent_uuid: 'a', schedule, ...extra }, { detail: true }) as ScheduledTaskView;

  it.each([
    [{ type: 'cron', expr: ' 30 9 * * 1-5 ' }, {}, { scheduleType: 'weekdays', scheduleExpr: '30 9 * * 1-5' }],
    [{ type: 'cron', expr: '0 9 * * *' }, { metadata: { schedule_input_type: 'crontab' } }, { scheduleType: 'crontab' }],
    [{ type: 'cron', expr: '' }, {}, { scheduleType: 'daily', scheduleExpr: '0 9 * * *' }],
    // A one-time run opens at the wall time of its own zone, not the device's.
    [{ type: 'once', run_at: '2026-05-01T01:45:00Z', timezone: 'Asia/Shanghai' }, {}, { scheduleType: 'daily', scheduleExpr: '45 9 * * *' }],
    [{ type: 'interval', interval: { unit: 'week', every: 2, at_weekday: 0 } }, {}, { scheduleType: 'custom', scheduleExpr: '', intervalUnit: 'week', intervalEvery: 2, intervalAtWeekday: 0, intervalAtTime: '09:00' }],
  ])('opens %j', (schedule, extra, expected) => {
    expect(formFromScheduledTask(detail(schedule, extra))).toMatchObject(expected);
  });

  it('reopens the expiration date it saved', () => {
    const instant = expirationDateToInstant('2026-03-08', 'America/New_York');
    const view = detail({ type: 'cron', expr: '0 9 * * *', timezone: 'America/New_York' }, { expiration_at: instant });
    expect(formFromScheduledTask(view).expirationAt).toBe('2026-03-08');
  });

  it('writes the create body in its order with marks moved by the trimmed prompt', () => {
    const form = {
      ...createScheduledTaskForm(),
      title: ' Report ',
      prompt: '  /daily go ',
      inputContext: { skills: [{ display_name: 'daily', skill_name: 'd', skill_uuid: 's', start_utf16: 2, end_utf16: 8 }], references: [] },
      targetAgentUuid: ' a ',
      scheduleType: 'custom' as const,
      intervalUnit: 'day' as const,
      intervalEvery: 2,
      modelIntelligence: 'model:gpt-x' as const,
      deliveryEnabled: true,
      deliveryTargets: [' a ', 'a', ''].map((id) => ({ targetType: 'channel_session' as const, targetSessionUuid: id, targetSession: null })),
    };
    const body = buildScheduledJobBody(form, 'Europe/London');
    expect(Object.keys(body)).toEqual(['delivery', 'model_config', 'metadata', 'input_context', 'prompt', 'schedule', 'target_agent_uuid', 'title']);
    expect(body).toEqual({
      delivery: { enabled: true, targets: [{ target_session_uuid: 'a', target_type: 'channel_session' }] },
      model_config: { model: 'gpt-x' },
      metadata: { approval_mode: 'on', schedule_input_type: 'visual' },
      input_context: { skills: [{ display_name: 'daily', skill_name: 'd', skill_uuid: 's', start_utf16: 0, end_utf16: 6 }], references: [] },
      prompt: '/daily go',
      schedule: { interval: { unit: 'day', every: 2, at_time: '09:00' }, timezone: 'Europe/London', type: 'interval' },
      target_agent_uuid: 'a',
      title: 'Report',
    });
    expect(buildScheduledJobBody({ ...form, inputContext: null }, 'UTC', 'update').expiration_at).toBeNull();
    expect(buildScheduledJobBody({ ...form, modelIntelligence: 'fast', approvalMode: 'full_access' }, 'UTC').metadata).toEqual({
      approval_mode: 'off',
      model_intelligence: 'fast',
      schedule_input_type: 'visual',
    });
  });
});

describe('summaries', () => {
  it.each([
    [{ type: 'interval', interval: { unit: 'hour', every: 3 } }, 'Every 3 elapsed hours'],
    [{ type: 'interval', interval: { unit: 'week', every: 2, at_weekday: 0, at_time: '08:00' } }, 'Every 2 weeks on Sunday at 08:00'],
    [{ type: 'interval', interval: { unit: 'year', every: Number.NaN, at_day: 29, at_month: 2 } }, 'Every 1 years on 2/29 at 09:00'],
    [{ type: 'once', run_at: '2026-05-01T07:45:00Z' }, 'One-time 07:45'],
    [undefined, 'No schedule'],
    [{ type: 'cron', expr: '0 * * * *' }, 'Hourly on the hour'],
    [{ type: 'cron', expr: '0 9 * * 1,3' }, 'Weekly on Monday, Wednesday 09:00'],
    [{ type: 'cron', expr: '0 9 1,2,3,11,12,13,21,22,23,31 * *' }, 'Monthly on 1st, 2nd, 3rd, 11th, 12th, 13th, 21st, 22nd, 23rd, 31st 09:00'],
    [{ type: 'cron', expr: '0 9 * 1 *' }, 'Cron 0 9 * 1 *'],
  ] as const)('%j', (spec, text) => {
    expect(formatScheduleSummary(spec as never, en, 'en-US')).toBe(text);
  });

  it('writes Chinese day lists', () => {
    expect(formatScheduleSummary({ type: 'cron', expr: '0 9 1,15 * *' }, zh, 'zh-CN')).toBe('每月1日、15日 09:00');
    expect(formatScheduleSummary({ type: 'cron', expr: '30 8 * * 0,6' }, zh, 'zh-CN')).toBe('每周周日、周六 08:30');
  });

  const now = Date.parse('2026-03-07T12:00:00Z');
  const formatDate = (value: Date | number, options: Intl.DateTimeFormatOptions) => new Intl.DateTimeFormat('en-US', options).format(value);
  it.each([
    [null, 'Next: No scheduled run'],
    ['soon', 'Next: No scheduled run'],
    ['2026-03-07T23:00:00Z', 'Next: Today 18:00'],
    ['2026-03-08T14:00:00Z', 'Next: Tomorrow 10:00'],
    ['2026-03-20T13:00:00Z', 'Next: Mar 20 09:00'],
  ])('next run %s in New York', (nextRunAt, text) => {
    expect(formatNextRunSummary({ nextRunAt }, en, formatDate, 'America/New_York', now)).toBe(text);
  });
});

describe('error messages', () => {
  const badBody = (message: string) => httpError({ status: 400, errorCode: 'invalid_request_body', backendMessage: message, message });
  it.each([
    [new RangeError(INVALID_INTERVAL_EVERY), en('errors.scheduleInvalid')],
    [badBody('cron schedule minimum interval must be at least 1h0m0s'), en('errors.scheduleMinimumInterval')],
    [badBody('no matching interval time before year 10000'), en('errors.scheduleRange')],
    [badBody('interval.every must be between 1 and 8999 for year'), en('errors.scheduleInvalid')],
    [badBody('interval.every must be between 1 and many for year'), 'interval.every must be between 1 and many for year'],
    [httpError({ status: 500, errorCode: 'internal', backendMessage: 'Server down' }), 'Server down'],
    [new Error('plain'), 'fallback'],
  ])('schedule message of %s', (error, text) => {
    expect(scheduleErrorMessage(error, 'fallback', en)).toBe(text);
  });

  it.each([
    [httpError({ data: { message: ' Delivery target session must be ACTIVE ' } }), 'sessionUnavailable'],
    [httpError({ backendMessage: 'x', message: 'delivery.targets cannot exceed 20 entries' }), 'maxTargets'],
    [httpError({ message: 'delivery.targets.target_type is invalid' }), 'invalidConfig'],
    [{ message: 'delivery target channel is not bound' }, 'channelUnbound'],
    [httpError({ message: 'something else' }), null],
    [null, null],
  ])('delivery kind of %#', (error, kind) => {
    expect(deliveryErrorKind(error)).toBe(kind);
  });

  it('prefers the delivery message on save', () => {
    expect(scheduledTaskSaveErrorMessage(httpError({ message: 'delivery.targets is required' }), en)).toBe('Select at least one session');
    expect(scheduledTaskSaveErrorMessage(new Error(''), en)).toBe(en('errors.submitFailed'));
  });

  it.each([
    [httpError({ status: 409, errorCode: 'session_busy' }), 'busy'],
    [httpError({ status: 409, errorCode: 'shared_session_not_ready' }), 'notReady'],
    [httpError({ status: 400, errorCode: 'session_busy' }), 'generic'],
  ])('run-now kind %#', (error, kind) => {
    expect(runNowErrorKind(error)).toBe(kind);
  });

  it.each([
    [httpError({ kind: 'permission' }), 'permission'],
    [httpError({ errorCode: 'permission_denied' }), 'permission'],
    [httpError({ status: 404 }), 'notFound'],
    [httpError({ errorCode: 'session_not_found' }), 'notFound'],
    [new Error('x'), 'generic'],
  ])('load kind %#', (error, kind) => {
    expect(scheduledTaskLoadErrorKind(error)).toBe(kind);
  });
});
