import { taskInsightItemsOf, type SessionStreamEvent, type TaskInsightItem } from '../../../../chat';

export type InsightSink = { current: ((items: readonly TaskInsightItem[], placement: 'prepend' | 'append') => void) | undefined };

/**
 * Hands the findings of a session's events to the panel as the conversation reads them, so the
 * panel sees exactly the replay and live events the conversation sees, and stops with it.
 */
export async function* tapTaskInsights<T extends SessionStreamEvent>(events: AsyncIterable<T>, sink: InsightSink | undefined): AsyncGenerator<T> {
  for await (const event of events) {
    if (sink?.current) {
      const items = taskInsightItemsOf(event);
      if (items.length > 0) sink.current(items, 'append');
    }
    yield event;
  }
}
