import { isRecord, readRecord, readTrimmed } from '../../../../chat';

// The agent-definition assistant answers in server-sent events; everything in them is
// untrusted text: malformed pieces read as absent, never as an error.

export interface CopilotEvent {
  event: string;
  data: string;
}

export interface CopilotData {
  delta?: string;
  event?: string;
  result?: unknown;
}

/** One event block (the text between empty lines). */
export function parseCopilotEvent(block: string): CopilotEvent {
  let event = 'message';
  const data: string[] = [];
  for (const raw of block.split(/\r?\n/)) {
    const line = raw.trimEnd();
    if (line === '' || line.startsWith(':')) continue;
    if (line.startsWith('event:')) {
      const name = line.slice('event:'.length).trim();
      if (name) event = name;
    } else if (line.startsWith('data:')) {
      data.push(line.slice('data:'.length).trim());
    }
  }
  return { event, data: data.join('\n') };
}

const LEADING_FENCE = /^\s*```(?:json)?\s*/i;
const TRAILING_FENCE = /\s*```\s*$/;

/** A reply fenced as a code block, without its fences. */
export function stripCodeFences(text: string): string {
  return text.replace(LEADING_FENCE, '').replace(TRAILING_FENCE, '');
}

// A delta of white space alone is part of the text, so any string counts here.
const textOf = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);

function parseJson(text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(text) as unknown };
  } catch {
    return { ok: false };
  }
}

export function parseJsonText(text: string): unknown {
  const parsed = parseJson(text);
  return parsed.ok ? parsed.value : undefined;
}

export function parseCopilotData(data: string): CopilotData {
  if (data === '' || data === '[DONE]') return {};
  const parsed = parseJson(data);
  if (!parsed.ok) return {};
  const value = parsed.value;
  if (typeof value === 'string') return { delta: value };
  if (!isRecord(value)) return {};
  const event = readTrimmed(value.event);
  const inner = readRecord(value.data);
  const withEvent = event !== undefined ? { event } : {};
  if (event === 'model_output_delta') {
    const delta = textOf(inner?.delta);
    if (delta !== undefined) return { ...withEvent, delta };
  }
  if (event === 'step_completed') {
    const content = textOf(readRecord(readRecord(inner?.step)?.provider_response)?.content);
    if (content !== undefined && content.trim() !== '') {
      const body = parseJson(stripCodeFences(content));
      return body.ok ? { ...withEvent, result: body.value } : { ...withEvent, delta: content };
    }
  }
  const delta = textOf(value.delta) ?? textOf(value.content) ?? textOf(value.message);
  return delta !== undefined ? { ...withEvent, delta } : withEvent;
}

/** The longest event block kept while it is still arriving; a longer one is malformed and dropped. */
export const MAX_EVENT_CHARS = 1_000_000;

/** Cuts received text into complete event blocks; a block still arriving stays buffered. */
export class CopilotEventSplitter {
  private buffer = '';
  private skipping = false;

  push(text: string): CopilotEvent[] {
    this.buffer += text.replace(/\r\n/g, '\n');
    const events: CopilotEvent[] = [];
    let end = this.buffer.indexOf('\n\n');
    while (end !== -1) {
      const block = this.buffer.slice(0, end);
      this.buffer = this.buffer.slice(end + 2);
      if (!this.skipping) events.push(parseCopilotEvent(block));
      this.skipping = false;
      end = this.buffer.indexOf('\n\n');
    }
    if (this.buffer.length > MAX_EVENT_CHARS) {
      // The rest of an oversized block is dropped up to its end.
      this.buffer = '';
      this.skipping = true;
    }
    return events;
  }
}
