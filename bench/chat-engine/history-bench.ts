// Chat history benchmarks: the cost of merging one live upsert into lists of 50 and 5,000
// messages, and of prepending a page of 20 older ones. Figures go to bench/README.md.
import type { ChatMessage } from '../../web/src/chat/messages/chat-message';
import { appendMessages, prependHistory } from '../../web/src/modules/chat-playground/model/list-merge/appendMessages';

function conversation(count: number, offset = 0): ChatMessage[] {
  const list: ChatMessage[] = [];
  for (let i = 0; i < count; i += 1) {
    const n = i + offset;
    const request = `m${n - (n % 4)}`;
    const base = { id: `m${n}`, messageUuid: `m${n}`, anchorId: String(n), createdAt: new Date(1_700_000_000_000 + n * 1000), status: 'sent' as const };
    if (n % 4 === 0) list.push({ ...base, authorId: 'user:u1', content: { type: 'doc', nodes: [{ type: 'paragraph', text: `question ${n}` }] } });
    else if (n % 4 === 1)
      list.push({
        ...base,
        authorId: 'agent:a1',
        presentation: 'reasoning',
        replyToMessageId: request,
        content: { type: 'doc', nodes: [{ type: 'tool_call', toolCallId: `t${n}`, title: 'query', status: 'completed', output: 'rows' }] },
      });
    else list.push({ ...base, authorId: 'agent:a1', presentation: 'summary', replyToMessageId: request, content: { type: 'doc', nodes: [{ type: 'markdown', text: `answer ${n}` }] } });
  }
  return list;
}

function timeIt(runs: number, body: () => void): number {
  for (let i = 0; i < 20; i += 1) body();
  const samples: number[] = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    body();
    samples.push(performance.now() - start);
  }
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)] as number;
}

const results: string[] = [];
for (const size of [50, 5_000]) {
  const list = conversation(size);
  const live: ChatMessage = { ...(list[size - 1] as ChatMessage), content: { type: 'doc', nodes: [{ type: 'markdown', text: 'answer, streamed further' }] } };
  const { anchorId: _anchor, ...unanchored } = live;
  const fresh: ChatMessage = { ...unanchored, id: 'live-new', messageUuid: 'live-new' };
  // As on the chat page: every merge starts from the list the previous one returned.
  let state: readonly ChatMessage[] = list;
  const upsert = timeIt(200, () => {
    state = appendMessages(state, [live], { collapseEquivalentProcessMessages: true });
  });
  let counter = 0;
  const append = timeIt(200, () => {
    counter += 1;
    state = appendMessages(state, [{ ...fresh, id: `live-${counter}`, messageUuid: `live-${counter}` }], { collapseEquivalentProcessMessages: true });
  });
  const cold = timeIt(50, () => appendMessages(list.slice(), [live], { collapseEquivalentProcessMessages: true }));
  const older = conversation(20, -20);
  const prepend = timeIt(200, () => prependHistory(older, list));
  results.push(`${String(size).padStart(5)} messages: upsert ${upsert.toFixed(3)} ms, new message ${append.toFixed(3)} ms, first merge into a list ${cold.toFixed(3)} ms, prepend 20 ${prepend.toFixed(3)} ms`);
}
console.log(results.join('\n'));

