import { describe, expect, it } from 'vitest';

import type { TaskInsightItem } from '../../../../chat';
import { groupInsightTimeline, insightRenderRange, insightRowTime, insightsAsText, insightSections } from './insightTimeline';
import { initialTaskInsightPanelState, reduceTaskInsightPanel, type TaskInsightPanelAction, type TaskInsightPanelState } from './taskInsightPanel';

const at = (iso: string) => new Date(iso);
function insight(key: string, patch: Partial<TaskInsightItem> = {}): TaskInsightItem {
  return { id: key.split(':')[1] ?? key, key, type: 'analysis', status: 'active', text: `text ${key}`, messageRefs: [], createdAt: at('2026-03-04T10:00:10'), ...patch };
}

function run(state: TaskInsightPanelState, ...actions: TaskInsightPanelAction[]): TaskInsightPanelState {
  return actions.reduce(reduceTaskInsightPanel, state);
}

describe('reduceTaskInsightPanel', () => {
  const a = insight('e1:a:0');
  const b = insight('e2:b:0');
  it.each([
    ['an empty scope starts closed', initialTaskInsightPanelState('s1'), { isCollapsed: true, interactionMode: 'auto', hasAutoExpanded: false }],
    ['a scope with findings starts open', initialTaskInsightPanelState('s1', [a]), { isCollapsed: false, hasAutoExpanded: true }],
    ['the first finding opens the panel once', run(initialTaskInsightPanelState('s1'), { type: 'merge-items', items: [a], placement: 'append' }), { isCollapsed: false, hasAutoExpanded: true }],
    [
      'after the user closed it later findings leave it closed',
      run(initialTaskInsightPanelState('s1'), { type: 'merge-items', items: [a], placement: 'append' }, { type: 'collapse' }, { type: 'merge-items', items: [b], placement: 'append' }),
      { isCollapsed: true, interactionMode: 'manual' },
    ],
    ['a user who toggled before any finding keeps the choice', run(initialTaskInsightPanelState('s1'), { type: 'toggle' }, { type: 'toggle' }, { type: 'merge-items', items: [a], placement: 'append' }), { isCollapsed: true, interactionMode: 'manual' }],
    ['another scope starts anew', run(initialTaskInsightPanelState('s1', [a]), { type: 'collapse' }, { type: 'restore-scope', scopeId: 's2', items: [] }), { scopeId: 's2', isCollapsed: true, interactionMode: 'auto', items: [] }],
    ['the same scope keeps its choice', run(initialTaskInsightPanelState('s1', [a]), { type: 'collapse' }, { type: 'restore-scope', scopeId: 's1', items: [a, b] }), { isCollapsed: true, interactionMode: 'manual' }],
  ])('%s', (_name, state, expected) => {
    expect(state).toMatchObject(expected);
  });

  it('changes nothing for an empty merge or a second collapse', () => {
    const state = run(initialTaskInsightPanelState('s1', [a]), { type: 'collapse' });
    expect(reduceTaskInsightPanel(state, { type: 'merge-items', items: [], placement: 'append' })).toBe(state);
    expect(reduceTaskInsightPanel(state, { type: 'collapse' })).toBe(state);
  });

  it('merges older pages in front and newer findings at the end, replacing by key', () => {
    const state = run(
      initialTaskInsightPanelState('s1', [b]),
      { type: 'merge-items', items: [a], placement: 'prepend' },
      { type: 'merge-items', items: [insight('e3:c:0'), { ...b, text: 'revised' }], placement: 'append' },
    );
    expect(state.items.map((item) => [item.key, item.text])).toEqual([
      ['e1:a:0', 'text e1:a:0'],
      ['e2:b:0', 'revised'],
      ['e3:c:0', 'text e3:c:0'],
    ]);
  });

  it('a finding that names an earlier one settles its status', () => {
    const hypothesis = insight('e1:h1:0', { type: 'hypothesis', status: 'likely' });
    const state = run(initialTaskInsightPanelState('s1', [hypothesis]), { type: 'merge-items', items: [insight('e2:c1:0', { type: 'conclusion', status: 'resolved', refId: 'h1' })], placement: 'append' });
    expect(state.items[0]?.status).toBe('resolved');
  });
});

describe('groupInsightTimeline', () => {
  it.each([
    ['two findings of one event in the same minute form one group', [insight('e1:a:0'), insight('e1:b:1', { createdAt: at('2026-03-04T10:00:50') })], [2]],
    ['the same findings a minute apart form two', [insight('e1:a:0'), insight('e1:b:1', { createdAt: at('2026-03-04T10:01:05') })], [1, 1]],
    ['groups keep the order of their first finding', [insight('e1:a:0'), insight('e2:b:0'), insight('e1:c:2')], [2, 1]],
  ])('%s', (_name, items, sizes) => {
    expect(groupInsightTimeline(items).map((group) => group.items.length)).toEqual(sizes);
  });

  it('labels the first group and each group that starts a new day', () => {
    const groups = groupInsightTimeline([insight('e1:a:0'), insight('e2:b:0', { createdAt: at('2026-03-04T18:00:00') }), insight('e3:c:0', { createdAt: at('2026-03-05T01:00:00') })]);
    expect(groups.map((group) => group.dateLabel)).toEqual(['3/4', undefined, '3/5']);
  });
});

describe('insightRenderRange', () => {
  // Ten groups of 100 px.
  const starts = Array.from({ length: 10 }, (_, index) => index * 100);
  const ends = starts.map((start) => start + 100);
  it.each([
    ['the top of the list', 0, 200, { start: 0, end: 7 }],
    ['the middle reaches 320 px both ways plus two below', 500, 100, { start: 1, end: 9 }],
    ['the bottom stays within the list', 900, 100, { start: 5, end: 9 }],
  ])('%s', (_name, scrollTop, height, expected) => {
    expect(insightRenderRange(starts, ends, scrollTop, height)).toEqual(expected);
  });
  it('has no range without groups', () => {
    expect(insightRenderRange([], [], 0, 100)).toBeUndefined();
  });
});

describe('insight texts', () => {
  it('copies every finding as its label and text, separated by blank lines', () => {
    expect(insightsAsText([insight('e1:a:0', { text: 'disk full' }), insight('e2:b:0', { type: 'conclusion', text: 'rotate logs' })], (type) => type.toUpperCase())).toBe('ANALYSIS\ndisk full\n\nCONCLUSION\nrotate logs');
  });
  it('sections follow the first appearance of each type', () => {
    expect(insightSections([insight('a:1', { type: 'evidence' }), insight('b:1'), insight('c:1', { type: 'evidence' })]).map((section) => [section.type, section.items.length])).toEqual([
      ['evidence', 2],
      ['analysis', 1],
    ]);
  });
  it.each([
    ['today', '2026-03-04T08:05:00', '08:05'],
    ['yesterday', '2026-03-03T23:59:00', 'yesterday'],
    ['earlier', '2026-02-28T12:00:00', '2/28'],
  ])('a row time %s', (_name, iso, expected) => {
    expect(insightRowTime(at(iso), at('2026-03-04T12:00:00'), 'yesterday')).toBe(expected);
  });
});
