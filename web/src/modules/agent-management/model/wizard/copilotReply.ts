import { AgentsArrayScanner, MAX_PERSONAS, personasFromObjects, personasFromResult, type AgentPersona } from './agentPersona';
import { CopilotEventSplitter, parseCopilotData, parseJsonText, stripCodeFences, type CopilotData } from './copilotEvents';

const DELTA_EVENTS = new Set(['model_output_delta', 'step_completed']);
const TAIL_CHARS = 64;
/** A reply is drafted agent profiles: text beyond this is no longer read. */
export const MAX_REPLY_CHARS = 2_000_000;

function sameList(a: readonly AgentPersona[], b: readonly AgentPersona[]): boolean {
  return a.length === b.length && a.every((persona, index) => JSON.stringify(persona) === JSON.stringify(b[index]));
}

const isSpace = (char: string | undefined) => char !== undefined && /\s/.test(char);

/** The last character of the text once white space and a closing fence are set aside. */
function lastMeaningfulChar(text: string): string | undefined {
  let end = text.length;
  while (end > 0 && isSpace(text[end - 1])) end -= 1;
  if (text.slice(Math.max(0, end - 3), end) === '```') {
    end -= 3;
    while (end > 0 && isSpace(text[end - 1])) end -= 1;
  }
  return text[end - 1];
}

/**
 * One copilot reply as it streams in: the candidates it names so far. Each `push` returns the
 * new candidate list when it changed, else null.
 */
export class CopilotReply {
  private readonly splitter = new CopilotEventSplitter();
  private readonly scanner = new AgentsArrayScanner();
  private readonly partial: AgentPersona[] = [];
  private parsedObjects = 0;
  private text = '';
  /** The last characters received, enough to see whether the text may be complete. */
  private tail = '';
  personas: AgentPersona[] = [];

  constructor(private readonly prompt: string) {}

  /** Received stream text; complete event blocks are read, the rest waits for more. */
  push(piece: string): AgentPersona[] | null {
    let changed = false;
    for (const event of this.splitter.push(piece)) {
      if (event.event !== 'message') continue;
      if (this.accept(parseCopilotData(event.data))) changed = true;
    }
    return changed ? this.personas : null;
  }

  /** At the end of the stream: a reply that named nobody so far is read whole once more. */
  finish(): AgentPersona[] | null {
    if (this.personas.length > 0 || this.text.trim() === '') return null;
    return this.replace(this.readWhole() ?? this.readPartial());
  }

  private accept(data: CopilotData): boolean {
    if (data.result !== undefined) return this.replace(personasFromResult(data.result, this.prompt)) !== null;
    if (data.event !== undefined && !DELTA_EVENTS.has(data.event)) return false;
    if (data.delta === undefined || data.delta === '' || this.text.length + data.delta.length > MAX_REPLY_CHARS) return false;
    this.text += data.delta;
    this.tail = (this.tail + data.delta).slice(-TAIL_CHARS);
    const closed = this.scanner.push(data.delta);
    // Only a text that could be complete is worth a full parse (an open "agents" array cannot
    // be); otherwise the scanner's objects. This keeps each piece's cost flat as the text grows.
    const closing = this.scanner.insideArray ? undefined : lastMeaningfulChar(this.tail);
    const whole = closing === '}' || closing === ']' ? this.readWhole() : undefined;
    if (whole !== undefined) return this.replace(whole) !== null;
    if (!closed || this.partial.length >= MAX_PERSONAS) return false;
    return this.replace(this.readPartial()) !== null;
  }

  private readWhole(): AgentPersona[] | undefined {
    const value = parseJsonText(stripCodeFences(this.text));
    return value === undefined ? undefined : personasFromResult(value, this.prompt);
  }

  private readPartial(): AgentPersona[] {
    const fresh = this.scanner.objects.slice(this.parsedObjects);
    if (fresh.length > 0) {
      // Positions count among every collected object, those that fail to parse included.
      const room = MAX_PERSONAS - this.partial.length;
      if (room > 0) this.partial.push(...personasFromObjects(fresh, this.prompt, this.parsedObjects).slice(0, room));
      this.parsedObjects = this.scanner.objects.length;
    }
    return this.partial.slice(0, MAX_PERSONAS);
  }

  private replace(list: AgentPersona[]): AgentPersona[] | null {
    if (sameList(list, this.personas)) return null;
    this.personas = list;
    return list;
  }
}
