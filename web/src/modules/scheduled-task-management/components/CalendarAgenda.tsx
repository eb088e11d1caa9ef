import { useLayoutEffect, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { cx } from '../../../ui';
import type { ScheduledTaskView } from '../model/scheduledJob';
import type { CalendarEntry } from '../model/taskCalendar';
import { zonedDateParts } from '../model/timeZone';

const SLOT_VISIBLE = 2;
const HOURS = Array.from({ length: 24 }, (_, hour) => hour);
const pad2 = (value: number) => String(value).padStart(2, '0');

export function clockTime(instant: number, zone: string): string {
  const parts = zonedDateParts(instant, zone);
  return `${pad2(parts.hour)}:${pad2(parts.minute)}`;
}

/** How a frequent task's day reads: its cadence when it keeps one, else its run count. */
export function cadenceLabel(entry: CalendarEntry, t: (key: string, values?: Record<string, unknown>) => string): string {
  if (entry.cadence === null) return t('calendar.triggers', { n: entry.count });
  if (entry.cadence === 60) return t('calendar.hourly');
  if (entry.cadence % 60 === 0) return t('calendar.hours', { n: entry.cadence / 60 });
  return t('calendar.minutes', { n: entry.cadence });
}

interface AgendaProps {
  entries: CalendarEntry[];
  zone: string;
  now: number;
  isToday: boolean;
  onOpen: (task: ScheduledTaskView) => void;
}

function EntryCard({ entry, zone, now, onOpen }: { entry: CalendarEntry; zone: string; now: number; onOpen: AgendaProps['onOpen'] }) {
  const { t } = useLocale('scheduled-task-management');
  const passed = entry.first < now;
  const detail = entry.highFrequency
    ? `${cadenceLabel(entry, t)} · ${t('calendar.range', { first: clockTime(entry.first, zone), last: clockTime(entry.last, zone) })}`
    : clockTime(entry.first, zone);
  return (
    <button
      type="button"
      className={cx('task-calendar__entry', passed && 'task-calendar__entry--passed')}
      data-passed={passed || undefined}
      onClick={() => onOpen(entry.task)}
    >
      <span className="task-calendar__entry-title">{entry.task.title}</span>
      <span className="task-calendar__entry-time">{detail}</span>
    </button>
  );
}

function Slot({ entries, ...rest }: { entries: CalendarEntry[]; zone: string; now: number; onOpen: AgendaProps['onOpen'] }) {
  const { t } = useLocale('scheduled-task-management');
  const [expanded, setExpanded] = useState(false);
  const shown = expanded ? entries : entries.slice(0, SLOT_VISIBLE);
  const hidden = entries.length - SLOT_VISIBLE;
  return (
    <div className="task-calendar__slot">
      {shown.map((entry, index) => (
        <EntryCard key={`${entry.task.taskUuid}:${entry.first}:${index}`} entry={entry} {...rest} />
      ))}
      {hidden > 0 && (
        <button
          type="button"
          className="task-calendar__more"
          aria-expanded={expanded}
          aria-label={expanded ? t('calendar.less') : t('calendar.more', { n: hidden })}
          onClick={() => setExpanded((value) => !value)}
        >
          {expanded ? t('calendar.less') : `+${hidden}`}
        </button>
      )}
    </div>
  );
}

/** The chosen day: frequent tasks in a strip, the others in 24 hourly rows. */
export function CalendarAgenda({ entries, zone, now, isToday, onOpen }: AgendaProps) {
  const { t } = useLocale('scheduled-task-management');
  const timeline = useRef<HTMLDivElement>(null);
  const frequent = entries.filter((entry) => entry.highFrequency);
  const single = entries.filter((entry) => !entry.highFrequency);
  const anchorHour = Math.max(0, (isToday ? zonedDateParts(now, zone).hour : (single[0]?.hour ?? 0)) - 1);
  const firstHour = single[0]?.hour;

  useLayoutEffect(() => {
    const container = timeline.current;
    const row = container?.querySelector<HTMLElement>(`[data-hour="${anchorHour}"]`);
    if (container && row) container.scrollTop = row.offsetTop;
  }, [anchorHour, firstHour]);

  if (entries.length === 0) return <p className="task-calendar__status">{t('calendar.empty')}</p>;
  return (
    <>
      {frequent.length > 0 && (
        <section className="task-calendar__strip" aria-label={t('calendar.highFrequency')}>
          <h4 className="task-calendar__section-title">{t('calendar.highFrequency')}</h4>
          <Slot entries={frequent} zone={zone} now={now} onOpen={onOpen} />
        </section>
      )}
      <section className="task-calendar__timeline" aria-label={t('calendar.timeline')} ref={timeline}>
        {HOURS.map((hour) => {
          const inHour = single.filter((entry) => entry.hour === hour);
          return (
            <div key={hour} className="task-calendar__row" data-hour={hour}>
              <span className="task-calendar__hour">{`${pad2(hour)}:00`}</span>
              {inHour.length > 0 && <Slot entries={inHour} zone={zone} now={now} onOpen={onOpen} />}
            </div>
          );
        })}
      </section>
    </>
  );
}
