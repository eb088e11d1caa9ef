import { describe, expect, it } from 'vitest';

import { personasFromPartialText, personasFromResult } from './agentPersona';
import { MAX_EVENT_CHARS, parseCopilotData, parseCopilotEvent, stripCodeFences } from './copilotEvents';
import { CopilotReply, MAX_REPLY_CHARS } from './copilotReply';

const sse = (data: unknown, event?: string) => `${event ? `event: ${event}\n` : ''}data: ${typeof data === 'string' ? data : JSON.stringify(data)}\n\n`;
const delta = (text: string) => sse({ event: 'model_output_delta', data: { delta: text } });
const completed = (content: string) => sse({ event: 'step_completed', data: { step: { provider_response: { content } } } });

describe('parseCopilotEvent', () => {
  it.each([
    ['plain data', 'data: {"a":1}', { event: 'message', data: '{"a":1}' }],
    ['named event, comments and blank lines skipped', ': ping\nevent: progress  \n\ndata: x', { event: 'progress', data: 'x' }],
    ['blank event name keeps message', 'event:   \ndata: y', { event: 'message', data: 'y' }],
    ['several data lines joined', 'data: a\ndata:  b \r\ndata:c', { event: 'message', data: 'a\nb\nc' }],
    ['nothing', ':only a comment', { event: 'message', data: '' }],
  ])('%s', (_name, block, expected) => {
    expect(parseCopilotEvent(block)).toEqual(expected);
  });
});

describe('parseCopilotData', () => {
  it.each([
    ['empty', '', {}],
    ['done marker', '[DONE]', {}],
    ['not JSON', 'hello {', {}],
    ['JSON string is a delta', '"  "', { delta: '  ' }],
    ['JSON number', '42', {}],
    ['model delta', JSON.stringify({ event: ' model_output_delta ', data: { delta: '{"ag' } }), { event: 'model_output_delta', delta: '{"ag' }],
    ['fenced result', JSON.stringify({ event: 'step_completed', data: { step: { provider_response: { content: '```JSON\n{"agents":[]}\n```' } } } }), { event: 'step_completed', result: { agents: [] } }],
    ['completed text that is no JSON is a delta', JSON.stringify({ event: 'step_completed', data: { step: { provider_response: { content: 'so far' } } } }), { event: 'step_completed', delta: 'so far' }],
    ['blank completed content falls back', JSON.stringify({ event: 'step_completed', data: { step: { provider_response: { content: ' ' } } }, message: 'm' }), { event: 'step_completed', delta: 'm' }],
    ['delta before content before message', JSON.stringify({ content: 'c', message: 'm' }), { delta: 'c' }],
    ['other event without text', JSON.stringify({ event: 'tool_call' }), { event: 'tool_call' }],
  ])('%s', (_name, data, expected) => {
    expect(parseCopilotData(data)).toEqual(expected);
  });

  it('strips a fence with or without its language word', () => {
    expect(stripCodeFences('```json  \n[1]\n ```  ')).toBe('[1]');
    expect(stripCodeFences('```\n[1]```')).toBe('[1]');
    expect(stripCodeFences('[1]')).toBe('[1]');
  });
});

describe('personasFromResult', () => {
  const prompt = 'A forty character prompt about releases!';

  it('reads fields from the profile beneath, the element winning', () => {
    const [persona] = personasFromResult(
      { agents: [{ title: 'Release Bot', profile: { title: 'ignored', scenario: 'alert', identity: { summary: 'Ships releases' } }, guardrails: '- never push\n- ask first', tagline: 'Go' }] },
      prompt,
    );
    expect(persona).toEqual({
      alias: '',
      description: 'Ships releases',
      icon: 'agent-2',
      id: 'release-bot-1',
      name: 'Release Bot',
      quote: 'Go',
      restriction: '- never push\n- ask first',
      scene: 'alert',
      soul: 'Ships releases',
    });
  });

  it.each([
    ['an array', [{ name: 'A' }, 'skip', { name: 'B' }], ['a-1', 'b-3']],
    ['a single object', { name: 'Solo' }, ['solo-1']],
    ['an object with agents', { agents: [{ alias: 'Ops' }] }, ['ops-1']],
    ['no list', 'text', []],
  ])('takes %s', (_name, value, ids) => {
    expect(personasFromResult(value, prompt).map((persona) => persona.id)).toEqual(ids);
  });

  it('names a nameless candidate after the first 32 characters of the prompt', () => {
    expect(personasFromResult([{ soul: '# Head\n- item\nThe first plain line' }], prompt)[0]).toMatchObject({
      name: 'A forty character prompt about r...',
      description: 'The first plain line',
      icon: 'agent-1',
    });
    expect(personasFromResult([{}], '  ')[0]?.name).toBe('Agent');
  });

  it('takes a preset icon field, else its position', () => {
    const list = personasFromResult([{ name: 'a', avatar: 'agent-7' }, { name: 'b', icon: 'https://x/y.png' }], '');
    expect(list.map((persona) => persona.icon)).toEqual(['agent-7', 'agent-2']);
  });
});

describe('personasFromPartialText', () => {
  it.each([
    ['first object closed', '```json\n{"agents": [{"name": "A", "quote": "say \\"}\\" [ok]"}, {"name": "B', ['A']],
    ['a broken object keeps the positions', '{"agents": [{"name": "A"}, {name: x}, {"name": "C"}', ['a-1', 'c-3']],
    ['nested objects stay inside', '{"agents":[{"name":"N","profile":{"soul":"s"}}]} trailing {"name":"x"}', ['n-1']],
    ['no agents key', '[{"name":"A"}]', []],
  ])('%s', (name, text, expected) => {
    const personas = personasFromPartialText(text, '');
    expect(name === 'first object closed' ? personas.map((p) => p.name) : personas.map((p) => p.id)).toEqual(expected);
  });
});

describe('CopilotReply', () => {
  it('takes a whole fenced answer in one completed step', () => {
    const reply = new CopilotReply('p');
    const list = reply.push(completed('```json\n{"agents":[{"name":"A"},{"name":"B"}]}\n```'));
    expect(list?.map((persona) => persona.name)).toEqual(['A', 'B']);
  });

  it('shows each candidate as its object closes, before the array ends', () => {
    const reply = new CopilotReply('p');
    const text = '```json\n{"agents":[{"name":"Alpha","soul":"x"},{"name":"Beta"}]}\n```';
    const seen: string[][] = [];
    // Events split across reads, in small pieces.
    const stream = [...text].map((char) => delta(char)).join('');
    for (let i = 0; i < stream.length; i += 7) {
      const list = reply.push(stream.slice(i, i + 7));
      if (list) seen.push(list.map((persona) => persona.name));
    }
    expect(seen).toEqual([['Alpha'], ['Alpha', 'Beta']]);
    expect(reply.finish()).toBeNull();
  });

  it('skips other events, other event names and comments', () => {
    const reply = new CopilotReply('p');
    expect(reply.push(`: keepalive\n\n${sse({ agents: [{ name: 'X' }] }, 'progress')}${sse({ event: 'tool_call', delta: '{"agents":[{"name":"Y"}]}' })}data: [DONE]\n\n`)).toBeNull();
    expect(reply.finish()).toBeNull();
  });

  it('gives nothing for text that never becomes JSON', () => {
    const reply = new CopilotReply('p');
    expect(reply.push(sse('"I could not think of an agent {"') + delta(' sorry'))).toBeNull();
    expect(reply.finish()).toBeNull();
    expect(reply.personas).toEqual([]);
  });

  it('takes a bare list once its text is complete JSON', () => {
    const reply = new CopilotReply('p');
    expect(reply.push(delta('[{"name": "Late"}'))).toBeNull();
    expect(reply.push(delta(']\n'))?.map((persona) => persona.name)).toEqual(['Late']);
  });
});

describe('CopilotReply bounds', () => {
  it('keeps at most 24 candidates of a runaway list, in pieces or whole', () => {
    const agents = Array.from({ length: 30 }, (_, index) => ({ name: `A${index}` }));
    const whole = new CopilotReply('p');
    expect(whole.push(completed(JSON.stringify({ agents })))).toHaveLength(24);
    const pieces = new CopilotReply('p');
    const text = JSON.stringify({ agents });
    for (let i = 0; i < text.length; i += 5) pieces.push(delta(text.slice(i, i + 5)));
    expect(pieces.personas.map((persona) => persona.name)).toEqual(agents.slice(0, 24).map((agent) => agent.name));
  });
});

describe('oversized input', () => {
  it('drops an event block longer than the bound and reads the next one', () => {
    const reply = new CopilotReply('p');
    expect(reply.push(`data: "${'x'.repeat(MAX_EVENT_CHARS)}`)).toBeNull();
    expect(reply.push(`"\n\n${completed(JSON.stringify({ agents: [{ name: 'After' }] }))}`)?.map((persona) => persona.name)).toEqual(['After']);
  });

  it('stops reading deltas past the reply bound', () => {
    const reply = new CopilotReply('p');
    reply.push(delta(`{"agents":[{"name":"A"}, "${'y'.repeat(MAX_REPLY_CHARS)}`));
    expect(reply.push(delta('{"name":"B"}]}'))).toBeNull();
    expect(reply.personas).toEqual([]);
  });
});
