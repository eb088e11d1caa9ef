import type { PromptCandidate } from './promptEntities';

export const MENU_GROUP_VISIBLE = 10;
export const MENU_GROUP_STEP = 20;

export interface PromptMenuGroup {
  type: string;
  items: PromptCandidate[];
  failed?: boolean;
}

export type PromptMenuRow =
  | { kind: 'group'; type: string; count: number; open: boolean }
  | { kind: 'item'; type: string; candidate: PromptCandidate }
  | { kind: 'more'; type: string; visible: number; total: number };

export interface PromptMenuState {
  /** Without a query one group is open at a time. */
  openGroup: string | null;
  /** With a query every group is open except those the user closed. */
  closedGroups: ReadonlySet<string>;
  /** Items shown per group beyond the first ten. */
  visible: Readonly<Record<string, number>>;
}

export function candidateMatches(candidate: PromptCandidate, query: string): boolean {
  if (query === '') return true;
  if (candidate.name.toLowerCase().includes(query)) return true;
  return candidate.kind === 'skill' && candidate.skillName.toLowerCase().includes(query);
}

/** The rows the keys move over: skills for "/", group titles, their open items and load-more rows for "@". */
export function promptMenuRows(trigger: '/' | '@', groups: readonly PromptMenuGroup[], query: string, state: PromptMenuState): PromptMenuRow[] {
  const rows: PromptMenuRow[] = [];
  if (trigger === '/') {
    for (const group of groups) {
      for (const candidate of group.items) if (candidateMatches(candidate, query)) rows.push({ kind: 'item', type: group.type, candidate });
    }
    return rows;
  }
  for (const group of groups) {
    const matching = group.items.filter((candidate) => candidateMatches(candidate, query));
    if (query !== '' && matching.length === 0) continue;
    const open = query === '' ? state.openGroup === group.type : !state.closedGroups.has(group.type);
    rows.push({ kind: 'group', type: group.type, count: matching.length, open });
    if (!open) continue;
    const limit = state.visible[group.type] ?? MENU_GROUP_VISIBLE;
    for (const candidate of matching.slice(0, limit)) rows.push({ kind: 'item', type: group.type, candidate });
    if (matching.length > limit) rows.push({ kind: 'more', type: group.type, visible: limit, total: matching.length });
  }
  return rows;
}
