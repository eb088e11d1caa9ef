import { buildCronExpression, DEFAULT_CRON_EXPRESSION, normalizeCronExpression, parseCronExpression, type ScheduleType } from './cronExpression';
import { DEFAULT_RUN_TIME } from './intervalSpec';
import { createScheduledTaskForm, type ScheduledTaskForm } from './scheduleForm';

export interface ScheduleDraft {
  form: ScheduledTaskForm;
  /** The crontab text kept while another type is shown. */
  rememberedCron: string;
}

/** The visual choices the current expression holds, with the defaults where it holds none. */
export function visualChoices(expression: string): { time: string; weekdays: string[]; monthDays: string[] } {
  const parsed = parseCronExpression(expression);
  return {
    time: parsed.time ?? DEFAULT_RUN_TIME,
    weekdays: parsed.weekdays.length > 0 ? parsed.weekdays : ['1'],
    monthDays: parsed.monthDays.length > 0 ? parsed.monthDays : ['1'],
  };
}

/** Switching the schedule type keeps what the user chose where the new type can show it. */
export function changeScheduleType(draft: ScheduleDraft, next: ScheduleType): ScheduleDraft {
  const { form } = draft;
  const rememberedCron = form.scheduleType === 'crontab' ? form.scheduleExpr : draft.rememberedCron;
  if (next === 'crontab') {
    const expression = rememberedCron.trim() || form.scheduleExpr.trim() || DEFAULT_CRON_EXPRESSION;
    return { rememberedCron, form: { ...form, scheduleType: next, scheduleExpr: expression } };
  }
  if (next === 'custom') {
    const { intervalUnit, intervalEvery, intervalAtMinute, intervalAtTime, intervalAtWeekday, intervalAtDay, intervalAtMonth } = createScheduledTaskForm();
    const intervalDefaults = { intervalUnit, intervalEvery, intervalAtMinute, intervalAtTime, intervalAtWeekday, intervalAtDay, intervalAtMonth };
    return { rememberedCron, form: { ...form, ...intervalDefaults, scheduleType: next, scheduleExpr: '' } };
  }
  const choices = visualChoices(form.scheduleExpr);
  return { rememberedCron, form: { ...form, scheduleType: next, scheduleExpr: buildCronExpression({ scheduleType: next, ...choices }) } };
}

/** A new time, weekday or month-day choice rebuilds the expression of a visual type. */
export function changeVisualChoice(
  form: ScheduledTaskForm,
  patch: Partial<{ time: string; weekdays: string[]; monthDays: string[] }>,
): ScheduledTaskForm {
  const choices = { ...visualChoices(form.scheduleExpr), ...patch };
  return { ...form, scheduleExpr: buildCronExpression({ scheduleType: form.scheduleType, ...choices }) };
}

/** The expression as submitted: normalised, and empty for an interval schedule. */
export function submittedExpression(form: ScheduledTaskForm): string {
  return form.scheduleType === 'custom' ? '' : normalizeCronExpression(form.scheduleExpr);
}
