// The schedule editor's own five-field cron dialect: digits, "*", ",", "-" and "/" only; a number
// with a step selects that number alone; both day fields must match.

export type CronErrorKind =
  | 'required'
  | 'fieldCount'
  | 'minute'
  | 'hour'
  | 'dayOfMonth'
  | 'month'
  | 'dayOfWeek'
  | 'minimumInterval';

export interface CronValidation {
  isValid: boolean;
  error: CronErrorKind | null;
}

interface CronFieldRule {
  error: CronErrorKind;
  min: number;
  max: number;
}

export const CRON_FIELD_RULES: readonly CronFieldRule[] = [
  { error: 'minute', min: 0, max: 59 },
  { error: 'hour', min: 0, max: 23 },
  { error: 'dayOfMonth', min: 1, max: 31 },
  { error: 'month', min: 1, max: 12 },
  { error: 'dayOfWeek', min: 0, max: 6 },
];

export const DEFAULT_CRON_EXPRESSION = '0 9 * * *';
const MAX_STEP = 9_223_372_036_854_775_807n;
const DIGITS = /^\d+$/;

export function normalizeCronExpression(text: string | null | undefined): string {
  return typeof text === 'string' ? text.trim().split(/\s+/).filter(Boolean).join(' ') : '';
}

interface CronElement {
  start: number;
  end: number;
  step: number;
}

function readNumber(text: string, min: number, max: number): number | null {
  if (!DIGITS.test(text)) return null;
  const value = Number(text);
  return value >= min && value <= max ? value : null;
}

/** One comma-list element, or null when it breaks a rule of the dialect. */
function readElement(text: string, min: number, max: number): CronElement | null {
  const pieces = text.split('/');
  if (pieces.length > 2) return null;
  const [base = '', stepText] = pieces;
  let step = 1;
  if (stepText !== undefined) {
    if (!DIGITS.test(stepText)) return null;
    const big = BigInt(stepText);
    if (big <= 0n || big > MAX_STEP) return null;
    // Any step beyond the field's width selects only the start, so the clamp keeps it exact.
    step = big > BigInt(max - min + 1) ? max - min + 1 : Number(big);
  }
  if (base === '*') return { start: min, end: max, step };
  const range = base.split('-');
  if (range.length === 1) {
    const value = readNumber(base, min, max);
    return value === null ? null : { start: value, end: value, step };
  }
  if (range.length !== 2) return null;
  const start = readNumber(range[0] ?? '', min, max);
  const end = readNumber(range[1] ?? '', min, max);
  if (start === null || end === null || start > end) return null;
  return { start, end, step };
}

function readField(field: string, min: number, max: number): CronElement[] | null {
  const elements: CronElement[] = [];
  for (const text of field.split(',')) {
    const element = readElement(text, min, max);
    if (element === null) return null;
    elements.push(element);
  }
  return elements;
}

/** The values a field selects, ascending; an invalid field selects nothing. */
export function expandCronField(field: string, min: number, max: number): number[] {
  const elements = readField(field, min, max);
  if (elements === null) return [];
  const selected = new Uint8Array(max - min + 1);
  for (const { start, end, step } of elements) {
    for (let value = start; value <= end; value += step) selected[value - min] = 1;
  }
  const values: number[] = [];
  selected.forEach((flag, index) => {
    if (flag) values.push(index + min);
  });
  return values;
}

/** Minutes of the day (60·hour + minute) of the expanded minute and hour fields, ascending. */
export function cronMinutesOfDay(minuteField: string, hourField: string): number[] {
  const minutes = expandCronField(minuteField, 0, 59);
  const result: number[] = [];
  for (const hour of expandCronField(hourField, 0, 23)) {
    for (const minute of minutes) result.push(hour * 60 + minute);
  }
  return result;
}

export function validateCronExpression(text: string | null | undefined): CronValidation {
  const expression = normalizeCronExpression(text);
  if (expression === '') return { isValid: false, error: 'required' };
  const fields = expression.split(' ');
  if (fields.length !== 5) return { isValid: false, error: 'fieldCount' };
  for (const [index, rule] of CRON_FIELD_RULES.entries()) {
    if (readField(fields[index] as string, rule.min, rule.max) === null) return { isValid: false, error: rule.error };
  }
  const minutes = cronMinutesOfDay(fields[0] as string, fields[1] as string);
  for (let i = 1; i < minutes.length; i += 1) {
    if ((minutes[i] as number) - (minutes[i - 1] as number) < 60) return { isValid: false, error: 'minimumInterval' };
  }
  return { isValid: true, error: null };
}

export type VisualScheduleType = 'hourly' | 'daily' | 'weekdays' | 'weekly' | 'monthly';
export type CronScheduleType = VisualScheduleType | 'crontab';
export type ScheduleType = CronScheduleType | 'custom';

export interface CronBuildInput {
  scheduleType: ScheduleType | string;
  time?: string | null;
  weekdays?: readonly (string | number)[];
  monthDays?: readonly (string | number)[];
  customExpression?: string | null;
}

function timeField(text: string | undefined, max: number, fallback: number): number {
  if (text === undefined || !DIGITS.test(text)) return fallback;
  const value = Number(text);
  return value <= max ? value : fallback;
}

function listField(values: readonly (string | number)[] | undefined): string {
  const kept = (values ?? [])
    .map((value) => String(value).trim())
    .filter((value) => DIGITS.test(value))
    .map((value) => String(Number(value)));
  return kept.length > 0 ? kept.join(',') : '1';
}

export function buildCronExpression(input: CronBuildInput): string {
  if (input.scheduleType === 'crontab') return normalizeCronExpression(input.customExpression);
  if (input.scheduleType === 'hourly') return '0 * * * *';
  const [hourText, minuteText] = (input.time ?? '').split(':');
  const hour = timeField(hourText?.trim(), 23, 9);
  const minute = timeField(minuteText?.trim(), 59, 0);
  switch (input.scheduleType) {
    case 'weekdays':
      return `${minute} ${hour} * * 1-5`;
    case 'weekly':
      return `${minute} ${hour} * * ${listField(input.weekdays)}`;
    case 'monthly':
      return `${minute} ${hour} ${listField(input.monthDays)} * *`;
    default:
      return `${minute} ${hour} * * *`;
  }
}

export interface ParsedCronExpression {
  expression: string;
  scheduleType: CronScheduleType;
  time: string | null;
  weekdays: string[];
  monthDays: string[];
}

function singleNumber(field: string, min: number, max: number): number | null {
  return readNumber(field, min, max);
}

function numberList(field: string, min: number, max: number): string[] {
  const values: string[] = [];
  for (const text of field.split(',')) {
    const value = singleNumber(text, min, max);
    if (value === null) return [];
    values.push(String(value));
  }
  return values;
}

const pad2 = (value: number): string => String(value).padStart(2, '0');

export function parseCronExpression(text: string | null | undefined): ParsedCronExpression {
  const expression = normalizeCronExpression(text);
  const fields = expression.split(' ');
  if (!validateCronExpression(expression).isValid || fields.length !== 5) {
    return { expression, scheduleType: 'crontab', time: null, weekdays: [], monthDays: [] };
  }
  const [minute, hour, dayOfMonth, month, dayOfWeek] = fields as [string, string, string, string, string];
  const hourValue = singleNumber(hour, 0, 23);
  const minuteValue = singleNumber(minute, 0, 59);
  const time = hourValue !== null && minuteValue !== null ? `${pad2(hourValue)}:${pad2(minuteValue)}` : null;
  const weekdays = numberList(dayOfWeek, 0, 6);
  const monthDays = numberList(dayOfMonth, 1, 31);
  const calendarFree = dayOfMonth === '*' && month === '*';
  let scheduleType: CronScheduleType = 'crontab';
  if (minute === '0' && hour === '*' && calendarFree && dayOfWeek === '*') scheduleType = 'hourly';
  else if (time && calendarFree && dayOfWeek === '1-5') scheduleType = 'weekdays';
  else if (time && calendarFree && dayOfWeek === '*') scheduleType = 'daily';
  else if (time && calendarFree && weekdays.length > 0) scheduleType = 'weekly';
  else if (time && monthDays.length > 0 && month === '*' && dayOfWeek === '*') scheduleType = 'monthly';
  return { expression, scheduleType, time, weekdays, monthDays };
}
