import { afterEach, describe, expect, it } from 'vitest';

import { configureApiMockSwitch, registerApiMocks, type ApiOperationArgs } from '../../../api';
import { resetApiDispatcherForTests } from '../../../api/dispatcher';
import { loadAgentTasks } from './api';

afterEach(() => resetApiDispatcherForTests());

const AGENT = 'agt-1';
const task = (uuid: string, extra: Record<string, unknown> = {}) => ({ session_uuid: uuid, name: uuid, status: 'active', participant_ids: [`agent:${AGENT}`], ...extra });
const bot = (uuid: string) => task(uuid, { source_type: 'bot_main' });

function serve(pages: Array<Record<string, unknown>[]>, total: number, summary: (uuids: string[]) => unknown = () => ({ data: [] })) {
  const calls: ApiOperationArgs[] = [];
  configureApiMockSwitch(() => true);
  registerApiMocks({
    fetchSessionList: (args: ApiOperationArgs) => {
      calls.push(args);
      const page = Number((args.query as { page: number }).page);
      return { data: pages[page - 1] ?? [], pageInfo: { pageIndex: page, pageSize: 20, totalCount: total } };
    },
    postSessionsSummary: (args: ApiOperationArgs) => {
      calls.push(args);
      return summary((args.body as { session_uuids: string[] }).session_uuids);
    },
  });
  return calls;
}

const twenty = (prefix: string, make = task) => Array.from({ length: 20 }, (_, i) => make(`${prefix}${i}`));

describe('loadAgentTasks', () => {
  it.each([
    // [case, pages, total, rows, pages requested, hasMore]
    ['one short page', [[task('a'), task('b')]], 2, 2, 1, false],
    ['a full first page stops at once', [twenty('a'), twenty('b')], 40, 20, 1, true],
    ['a page of bot sessions only reads on', [twenty('x', bot), twenty('a'), twenty('b')], 60, 20, 2, true],
    ['bot rows thin a page: reads on until twenty', [[...twenty('x', bot).slice(0, 15), ...twenty('a').slice(0, 5)], twenty('b')], 40, 25, 2, false],
    ['bot sessions to the end: no rows, no more', [twenty('x', bot), twenty('y', bot)], 40, 0, 2, false],
    ['a reply that lists fewer than its total ends', [[task('a')], []], 60, 1, 2, true],
  ] as const)('%s', async (_name, pages, total, rows, requested, hasMore) => {
    const calls = serve(pages.map((p) => [...p]), total);
    const result = await loadAgentTasks(AGENT);
    expect(result.items).toHaveLength(rows);
    expect(calls.filter((call) => call.query)).toHaveLength(requested);
    expect(result.hasMore).toBe(hasMore);
    expect(calls.filter((call) => call.body)).toHaveLength(rows > 0 ? 1 : 0);
  });

  it('asks for the agent participant and status, and keeps only the refresh set from one page', async () => {
    const calls = serve([twenty('a'), twenty('b')], 40);
    const result = await loadAgentTasks(AGENT, { page: 2, status: 'completed', refreshSessionUuids: new Set(['b3', 'a1']) });
    expect(calls[0]?.query).toEqual({ page: 2, page_size: 20, participant_id: `agent:${AGENT}`, status: 'completed' });
    expect(result.items.map((item) => item.sessionUuid)).toEqual(['b3']);
    expect(result).toMatchObject({ page: 2, pageCount: 2, hasMore: false });
  });

  it('keeps sessions that name the agent by participant entry or bare uuid, and drops others', async () => {
    serve([[{ uuid: 'p', participants: [{ participant_id: `agent:${AGENT}` }] }, { id: 'q', participant_ids: [AGENT] }, { session_uuid: 'r', participant_ids: ['agent:other'] }, 'junk' as never]], 4);
    expect((await loadAgentTasks(AGENT)).items.map((item) => item.sessionUuid)).toEqual(['p', 'q']);
  });

  it('matches summaries by trimmed uuid and still lists rows when the summary fails', async () => {
    serve([[task('a'), task('b')]], 2, () => ({ data: [{ session_uuid: ' a ', unread_count: 2.7, mentioned_me: true, last_message_preview: ' hi ', reply_runs: [{ reply_run_id: 'r1', status: 'running' }] }] }));
    const [a, b] = (await loadAgentTasks(AGENT)).items;
    expect(a).toMatchObject({ unreadCount: 2, hasMention: true, lastMessagePreview: 'hi' });
    expect(a?.replyRuns?.map((run) => run.id)).toEqual(['r1']);
    expect(b).toMatchObject({ unreadCount: 0, hasMention: false });
    expect(b?.replyRuns).toBeUndefined();
    serve([[task('a')]], 1, () => {
      throw new Error('down');
    });
    expect((await loadAgentTasks(AGENT)).items).toHaveLength(1);
  });
});
