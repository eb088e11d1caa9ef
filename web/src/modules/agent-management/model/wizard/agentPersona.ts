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
  private text = '';
  private position = 0;
  private phase: 'key' | 'bracket' | 'array' | 'done' = 'key';
  private depth = 0;
  private inString = false;
  private escaped = false;
  private objectStart = -1;
  readonly objects: string[] = [];

  /** Adds text; true when another object was completed. */
  push(piece: string): boolean {
    this.text += piece;
    const before = this.objects.length;
    this.scan();
    return this.objects.length > before;
  }

  private scan(): void {
    const text = this.text;
    if (this.phase === 'key') {
      const found = text.indexOf('"agents"', Math.max(0, this.position - 7));
      if (found === -1) {
        this.position = text.length;
        return;
      }
      this.phase = 'bracket';
      this.position = found + '"agents"'.length;
    }
    if (this.phase === 'bracket') {
      const found = text.indexOf('[', this.position);
      if (found === -1) {
        this.position = text.length;
        return;
      }
      this.phase = 'array';
      this.position = found + 1;
    }
    for (let i = this.position; i < text.length && this.phase === 'array'; i += 1) {
      const char = text[i];
      if (this.inString) {
        if (this.escaped) this.escaped = false;
        else if (char === '\\') this.escaped = true;
        else if (char === '"') this.inString = false;
      } else if (char === '"') {
        this.inString = true;
      } else if (char === '{' || char === '[') {
        if (this.depth === 0 && char === '{') this.objectStart = i;
        this.depth += 1;
      } else if (char === '}' || char === ']') {
        if (this.depth === 0) {
          this.phase = 'done';
        } else {
          this.depth -= 1;
          if (this.depth === 0 && this.objectStart !== -1) {
            this.objects.push(text.slice(this.objectStart, i + 1));
            this.objectStart = -1;
          }
        }
      }
    }
    this.position = text.length;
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
