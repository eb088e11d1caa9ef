import { useMemo, useRef, useState, type KeyboardEvent } from 'react';

import { useLocale } from '../../../i18n';
import { Button, cx, Glyph } from '../../../ui';
import { useCalendarTasks } from '../hooks/useCalendarTasks';
import { useNow } from '../hooks/useNow';
import type { ScheduledTaskView } from '../model/scheduledJob';
import { calendarDayEntries, calendarMonthGrid, calendarToday, shiftCalendarMonth } from '../model/taskCalendar';
import { DAY_MS } from '../model/zoneOffsets';
import { CalendarAgenda } from './CalendarAgenda';

export interface TaskCalendarProps {
  agentUuid: string;
  /** The resolved workspace zone. */
  zone: string;
  /** Raised by the list after every change, so the calendar reloads. */
  revision: number;
  onOpen: (task: ScheduledTaskView) => void;
}

const GRID_KEYS: Readonly<Record<string, number>> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };

/** The month of the agent's runs and the chosen day's agenda, both on the workspace clock. */
export function TaskCalendar({ agentUuid, zone, revision, onOpen }: TaskCalendarProps) {
  const { t, locale, formatDate } = useLocale('scheduled-task-management');
  const now = useNow();
  const today = calendarToday(now, zone);
  const [chosen, setChosen] = useState<number | null>(null);
  const day = chosen ?? today;
  const { load, retry } = useCalendarTasks(agentUuid, revision);
  const grid = useMemo(() => calendarMonthGrid(day), [day]);
  const month = new Date(day).getUTCMonth();
  const gridRef = useRef<HTMLDivElement>(null);

  const entries = useMemo(
    () => (load.state === 'ready' ? calendarDayEntries(load.tasks, day, zone) : []),
    [load, day, zone],
  );
  const weekdayNames = useMemo(
    () => grid.slice(0, 7).map((cell) => formatDate(cell, { weekday: locale.startsWith('zh') ? 'narrow' : 'short', timeZone: 'UTC' })),
    [grid, locale, formatDate],
  );

  const choose = (next: number) => setChosen(next === today ? null : next);
  const moveFocus = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = GRID_KEYS[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const next = day + step * DAY_MS;
    choose(next);
    requestAnimationFrame(() => gridRef.current?.querySelector<HTMLButtonElement>(`[data-day="${next}"]`)?.focus());
  };

  return (
    <section className="task-calendar" aria-label={t('calendar.title')}>
      <div className="task-calendar__month">
        <header className="task-calendar__header">
          <h3 className="task-calendar__title">{formatDate(day, { year: 'numeric', month: 'long', timeZone: 'UTC' })}</h3>
          <div className="task-calendar__nav">
            {chosen !== null && (
              <Button variant="secondary" size="sm" onClick={() => setChosen(null)}>
                {t('calendar.backToToday')}
              </Button>
            )}
            <Button variant="ghost" size="sm" iconOnly aria-label={t('calendar.previous')} title={t('calendar.previous')} onClick={() => choose(shiftCalendarMonth(day, -1))}>
              <Glyph name="Back" />
            </Button>
            <Button variant="ghost" size="sm" iconOnly aria-label={t('calendar.next')} title={t('calendar.next')} onClick={() => choose(shiftCalendarMonth(day, 1))}>
              <Glyph name="Back" className="task-calendar__next-glyph" />
            </Button>
          </div>
        </header>
        <div className="task-calendar__weekdays" aria-hidden="true">
          {weekdayNames.map((name, index) => (
            <span key={index}>{name}</span>
          ))}
        </div>
        <div className="task-calendar__grid" role="group" aria-label={t('calendar.grid')} ref={gridRef} onKeyDown={moveFocus}>
          {grid.map((cell) => {
            const selected = cell === day;
            return (
              <button
                key={cell}
                type="button"
                data-day={cell}
                tabIndex={selected ? 0 : -1}
                aria-pressed={selected}
                aria-current={cell === today ? 'date' : undefined}
                aria-label={formatDate(cell, { dateStyle: 'full', timeZone: 'UTC' })}
                className={cx(
                  'task-calendar__day',
                  new Date(cell).getUTCMonth() !== month && 'task-calendar__day--outside',
                  cell === today && 'task-calendar__day--today',
                  selected && 'task-calendar__day--selected',
                )}
                onClick={() => choose(cell)}
              >
                {new Date(cell).getUTCDate()}
              </button>
            );
          })}
        </div>
      </div>
      <div className="task-calendar__agenda">
        <h3 className="task-calendar__day-title">{formatDate(day, { month: 'long', day: 'numeric', weekday: 'long', timeZone: 'UTC' })}</h3>
        {load.state === 'loading' && <p className="task-calendar__status">{t('calendar.loading')}</p>}
        {load.state === 'error' && (
          <div className="task-calendar__status task-calendar__status--error" role="alert">
            <span>{t('calendar.error')}</span>
            <Button variant="secondary" size="sm" onClick={retry}>
              {t('calendar.retry')}
            </Button>
          </div>
        )}
        {load.state === 'ready' && (
          <CalendarAgenda entries={entries} zone={zone} now={now} isToday={day === today} onOpen={onOpen} />
        )}
      </div>
    </section>
  );
}
