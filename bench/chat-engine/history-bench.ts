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

function measure(size: number): string {
  const list = conversation(size);
  // The live message is the latest answer at both sizes, so both sides do the same kind of merge.
  const last = list.findLast((message) => message.presentation === 'summary') as ChatMessage;
  const { anchorId: _anchor, ...unanchored } = last;
  // As on the chat page: every merge starts from the list the previous one returned, and every
  // live upsert brings a new version of the message (the same object again changes nothing).
  let state: readonly ChatMessage[] = list;
  let counter = 0;
  const upsert = timeIt(400, () => {
    counter += 1;
    const live: ChatMessage = { ...last, content: { type: 'doc', nodes: [{ type: 'markdown', text: `answer, streamed further ${counter}` }] } };
    state = appendMessages(state, [live], { collapseEquivalentProcessMessages: true });
  });
  // A long answer streams thousands of upserts into the same list: the same, after 20,000 of them.
  for (let i = 0; i < 20_000; i += 1) {
    counter += 1;
    state = appendMessages(state, [{ ...last, content: { type: 'doc', nodes: [{ type: 'markdown', text: `answer ${counter}` }] } }], { collapseEquivalentProcessMessages: true });
  }
  const sustained = timeIt(2_000, () => {
    counter += 1;
    state = appendMessages(state, [{ ...last, content: { type: 'doc', nodes: [{ type: 'markdown', text: `answer ${counter}` }] } }], { collapseEquivalentProcessMessages: true });
  });
  const append = timeIt(200, () => {
    counter += 1;
    state = appendMessages(state, [{ ...unanchored, id: `live-${counter}`, messageUuid: `live-${counter}` }], { collapseEquivalentProcessMessages: true });
  });
  const cold = timeIt(50, () => appendMessages(list.slice(), [{ ...last }], { collapseEquivalentProcessMessages: true }));
  const older = conversation(20, -20);
  const prepend = timeIt(200, () => prependHistory(older, list));
  return `${String(size).padStart(5)} messages: upsert ${(upsert * 1000).toFixed(1)} µs, after 20,000 upserts ${(sustained * 1000).toFixed(1)} µs, new message ${(append * 1000).toFixed(1)} µs, first merge into a list ${cold.toFixed(3)} ms, prepend 20 ${prepend.toFixed(3)} ms`;
}

// A first pass of both sizes lets the engine compile the merge before either side is timed.
measure(50);
measure(5_000);
const small = measure(50);
const large = measure(5_000);
console.log(`${small}\n${large}`);
