import { useVirtualizer, type Virtualizer } from '@tanstack/react-virtual';
import { useCallback, useMemo, useRef, type RefObject } from 'react';

import type { TaskInsightItem } from '../../../../chat';
import { cx } from '../../../../ui';
import { estimateInsightGroupHeight, groupInsightTimeline, INSIGHT_VIRTUALIZE_FROM, insightRenderRange, type InsightTimelineGroup } from '../../model/task-insight/insightTimeline';
import { InsightCard } from './InsightCard';

interface TimelineProps {
  items: readonly TaskInsightItem[];
  scrollRef: RefObject<HTMLDivElement | null>;
  onFocusMessage: (messageUuid: string) => void;
}

function TimelineGroup(props: { group: InsightTimelineGroup; onFocusMessage: (messageUuid: string) => void }) {
  const { group } = props;
  return (
    <div className={cx('chat-playground-page__task-insight-group', group.dateLabel !== undefined && 'chat-playground-page__task-insight-group--date-start')}>
      {group.dateLabel !== undefined && <div className="chat-playground-page__task-insight-date">{group.dateLabel}</div>}
      <span className="chat-playground-page__task-insight-dot" aria-hidden />
      <div className="chat-playground-page__task-insight-cards">
        {group.items.map((item) => (
          <InsightCard key={item.key} item={item} onFocusMessage={props.onFocusMessage} />
        ))}
      </div>
    </div>
  );
}

function WindowedTimeline(props: { groups: InsightTimelineGroup[]; scrollRef: RefObject<HTMLDivElement | null>; onFocusMessage: (messageUuid: string) => void }) {
  const { groups, scrollRef } = props;
  const instance = useRef<Virtualizer<HTMLDivElement, HTMLDivElement> | null>(null);
  const rangeExtractor = useCallback(() => {
    const virtualizer = instance.current;
    const viewport = scrollRef.current;
    if (!virtualizer || !viewport) return [];
    const measurements = virtualizer.measurementsCache;
    const range = insightRenderRange(
      measurements.map((entry) => entry.start),
      measurements.map((entry) => entry.end),
      viewport.scrollTop,
      viewport.clientHeight,
    );
    if (!range) return [];
    return Array.from({ length: range.end - range.start + 1 }, (_, offset) => range.start + offset);
  }, [scrollRef]);
  // The virtualizer hands out fresh functions each render; this component is left to plain React.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer<HTMLDivElement, HTMLDivElement>({
    count: groups.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => estimateInsightGroupHeight(groups[index]?.items.length ?? 1),
    getItemKey: (index) => groups[index]?.key ?? index,
    rangeExtractor,
    overscan: 0,
    measureElement: (element) => Math.ceil(element.getBoundingClientRect().height),
  });
  instance.current = virtualizer;
  return (
    <div className="chat-playground-page__task-insight-timeline" data-virtualized="true" style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
      {virtualizer.getVirtualItems().map((row) => (
        <div key={row.key} data-index={row.index} ref={virtualizer.measureElement} style={{ position: 'absolute', top: 0, left: 0, right: 0, transform: `translateY(${row.start}px)` }}>
          <TimelineGroup group={groups[row.index] as InsightTimelineGroup} onFocusMessage={props.onFocusMessage} />
        </div>
      ))}
    </div>
  );
}

/** Findings by time; a long timeline draws only the groups near the viewport. */
export function InsightTimeline(props: TimelineProps) {
  const groups = useMemo(() => groupInsightTimeline(props.items), [props.items]);
  if (props.items.length >= INSIGHT_VIRTUALIZE_FROM && groups.length > 0) return <WindowedTimeline groups={groups} scrollRef={props.scrollRef} onFocusMessage={props.onFocusMessage} />;
  return (
    <div className="chat-playground-page__task-insight-timeline">
      {groups.map((group) => (
        <TimelineGroup key={group.key} group={group} onFocusMessage={props.onFocusMessage} />
      ))}
    </div>
  );
}
