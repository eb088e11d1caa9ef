import { isRecord, readArray, readRecord, readString, readTrimmed } from '../../../../chat';
import { sceneOf, sourceIconOf } from './agentIcons';
import { stripCodeFences } from './copilotEvents';

/** An agent drafted by the copilot. */
export interface AgentPersona {
  alias: string;
  description: string;
  icon: string;
  id: string;
  name: string;
  quote: string;
  restriction: string;
  scene: string;
  soul: string;
}

// A reply is untrusted: a runaway list is cut rather than rendered in full.
export const MAX_PERSONAS = 24;
const PROMPT_NAME_CHARS = 32;
const AGENTS_KEY = '"agents"';

function firstText(fields: Record<string, unknown>, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const text = readTrimmed(fields[key]);
    if (text !== undefined) return text;
  }
  return undefined;
}

/** A profile text: a non-blank string, or an object carrying one. */
function documentText(fields: Record<string, unknown>, keys: readonly string[]): string {
  for (const key of keys) {
    const value = fields[key];
    const text = readString(value) ?? firstText(readRecord(value) ?? {}, ['content', 'text', 'value', 'summary', 'description']);
    if (text !== undefined) return text;
  }
  return '';
}

/** The first line that is neither a heading nor a list item. */
export function firstPlainLine(text: string): string | undefined {
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line && !line.startsWith('#') && !line.startsWith('-')) return line;
  }
  return undefined;
}

function nameFromPrompt(prompt: string): string | undefined {
  const text = prompt.trim();
  if (!text) return undefined;
  const chars = Array.from(text);
  return chars.length > PROMPT_NAME_CHARS ? `${chars.slice(0, PROMPT_NAME_CHARS).join('').trim()}...` : text;
}

export function personaOf(element: Record<string, unknown>, position: number, prompt: string): AgentPersona {
  const fields = { ...(readRecord(element.agent_profile) ?? readRecord(element.profile) ?? {}), ...element };
  const scene = sceneOf(fields);
  const soul = documentText(fields, ['soul', 'persona', 'identity', 'core_identity']);
  const restriction = documentText(fields, ['restriction', 'boundaries', 'constraints', 'guardrails']);
  const name = firstText(fields, ['name', 'title']) ?? firstText(fields, ['alias']) ?? nameFromPrompt(prompt) ?? 'Agent';
  return {
    alias: firstText(fields, ['alias', 'subtitle', 'role']) ?? '',
    description: firstText(fields, ['description', 'summary', 'overview']) ?? firstPlainLine(soul) ?? '',
    icon: sourceIconOf(fields, scene, position),
    id: `${name}-${position + 1}`.toLowerCase().replace(/[^a-z0-9]+/g, '-'),
    name,
    quote: firstText(fields, ['quote', 'tagline', 'signature']) ?? '',
    restriction,
    scene,
    soul,
  };
}

function personasOfList(list: readonly unknown[], prompt: string): AgentPersona[] {
  const personas: AgentPersona[] = [];
  list.forEach((element, position) => {
    if (isRecord(element) && personas.length < MAX_PERSONAS) personas.push(personaOf(element, position, prompt));
  });
  return personas;
}

/** The candidates of a complete reply: a list, {agents: [...]}, or a single agent. */
export function personasFromResult(value: unknown, prompt: string): AgentPersona[] {
  if (Array.isArray(value)) return personasOfList(value, prompt);
  if (!isRecord(value)) return [];
  return personasOfList(readArray(value.agents) ?? [value], prompt);
}

/**
 * Collects the complete objects of the "agents" array of a reply still being written, so that
 * each candidate shows as soon as its object closes. Text is pushed as it arrives and scanned
 * once: the cost of a piece does not grow with what came before it.
 */
export class AgentsArrayScanner {
  private phase: 'key' | 'bracket' | 'array' | 'done' = 'key';
  /** The end of the text seen so far, enough to find "agents" across two pieces. */
  private tail = '';
  private depth = 0;
  private inString = false;
  private escaped = false;
  /** The pieces of the object being collected, when one is open. */
  private object: string[] | null = null;
  readonly objects: string[] = [];

  /** True while an "agents" array has been found and has not closed: the whole text cannot be JSON yet. */
  get insideArray(): boolean {
    return this.phase === 'bracket' || this.phase === 'array';
  }

  /** Adds text; true when another object was completed. Only the new piece is read. */
  push(piece: string): boolean {
    const before = this.objects.length;
    let rest = piece;
    if (this.phase === 'key') {
      const text = this.tail + rest;
      const found = text.indexOf(AGENTS_KEY);
      if (found === -1) {
        this.tail = text.slice(-(AGENTS_KEY.length - 1));
        return false;
      }
      this.phase = 'bracket';
      rest = text.slice(found + AGENTS_KEY.length);
    }
    if (this.phase === 'bracket') {
      const found = rest.indexOf('[');
      if (found === -1) return false;
      this.phase = 'array';
      rest = rest.slice(found + 1);
    }
    if (this.phase === 'array') this.scan(rest);
    return this.objects.length > before;
  }

  private scan(text: string): void {
    let from = this.object ? 0 : -1;
    for (let i = 0; i < text.length; i += 1) {
      const char = text[i];
      if (this.inString) {
        if (this.escaped) this.escaped = false;
        else if (char === '\\') this.escaped = true;
        else if (char === '"') this.inString = false;
      } else if (char === '"') {
        this.inString = true;
      } else if (char === '{' || char === '[') {
        if (this.depth === 0 && char === '{') {
          this.object = [];
          from = i;
        }
        this.depth += 1;
      } else if (char === '}' || char === ']') {
        if (this.depth === 0) {
          this.phase = 'done';
          return;
        }
        this.depth -= 1;
        if (this.depth === 0 && this.object) {
          this.object.push(text.slice(from, i + 1));
          this.objects.push(this.object.join(''));
          this.object = null;
          from = -1;
        }
      }
    }
    if (this.object && from !== -1) this.object.push(text.slice(from));
  }
}

/** `firstPosition`: the position of the first object among all collected so far. */
export function personasFromObjects(objects: readonly string[], prompt: string, firstPosition = 0): AgentPersona[] {
  const personas: AgentPersona[] = [];
  objects.forEach((object, index) => {
    if (personas.length >= MAX_PERSONAS) return;
    try {
      const value = JSON.parse(object) as unknown;
      if (isRecord(value)) personas.push(personaOf(value, firstPosition + index, prompt));
    } catch {
      // An object that is no JSON is dropped; the others keep their positions.
    }
  });
  return personas;
}

/** The candidates whose objects are complete in a reply still being written. */
export function personasFromPartialText(text: string, prompt: string): AgentPersona[] {
  const scanner = new AgentsArrayScanner();
  scanner.push(stripCodeFences(text));
  return personasFromObjects(scanner.objects, prompt);
}
