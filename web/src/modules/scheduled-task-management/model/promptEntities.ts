import type { MentionTrigger } from '../../../chat';
import type { InputContext, InputContextReference, InputContextSkill } from './scheduledJob';

// The marks of a scheduled prompt follow every edit of its text in UTF-16 offsets, which is
// what JavaScript string indices count.

export type PromptCandidate =
  | { kind: 'skill'; id: string; name: string; skillName: string }
  | { kind: 'reference'; id: string; name: string; targetKind: string };

export interface PromptEdit {
  text: string;
  inputContext: InputContext;
  caret: number;
}

type Entity = InputContextSkill | InputContextReference;

const byStart = <T extends Entity>(a: T, b: T): number => a.start_utf16 - b.start_utf16;

function mapEntities(context: InputContext, map: <T extends Entity>(entity: T) => T | null): InputContext {
  const keep = <T extends Entity>(list: readonly T[]): T[] =>
    list.map((entity) => map(entity)).filter((entity): entity is T => entity !== null).sort(byStart);
  return { skills: keep(context.skills), references: keep(context.references) };
}

/** Marks before the changed range stay, marks after it move, marks it touches are dropped. */
function shiftAround(context: InputContext, from: number, to: number, delta: number): InputContext {
  return mapEntities(context, (entity) => {
    if (entity.end_utf16 <= from) return entity;
    if (entity.start_utf16 >= to) {
      return { ...entity, start_utf16: entity.start_utf16 + delta, end_utf16: entity.end_utf16 + delta };
    }
    return null;
  });
}

/** Replaces the trigger and its query with the trigger, the name and one blank, and marks it. */
export function insertPromptCandidate(
  text: string,
  context: InputContext,
  trigger: Pick<MentionTrigger, 'trigger' | 'start' | 'end'>,
  candidate: PromptCandidate,
): PromptEdit {
  const marked = `${trigger.trigger}${candidate.name}`;
  const replacement = `${marked} `;
  const next = text.slice(0, trigger.start) + replacement + text.slice(trigger.end);
  const moved = shiftAround(context, trigger.start, trigger.end, replacement.length - (trigger.end - trigger.start));
  const span = { start_utf16: trigger.start, end_utf16: trigger.start + marked.length };
  if (candidate.kind === 'skill') {
    const skill: InputContextSkill = { skill_uuid: candidate.id, skill_name: candidate.skillName, display_name: candidate.name, ...span };
    moved.skills = [...moved.skills, skill].sort(byStart);
  } else {
    const reference: InputContextReference = { target_kind: candidate.targetKind, target_id: candidate.id, display_name: candidate.name, ...span };
    moved.references = [...moved.references, reference].sort(byStart);
  }
  return { text: next, inputContext: moved, caret: trigger.start + replacement.length };
}

/**
 * Follows an edit from `previous` to `next`: the changed range is what lies between the common
 * prefix and suffix, with the caret deciding where a repeated character was typed.
 */
export function followPromptEdit(previous: string, next: string, context: InputContext, caret: number): InputContext {
  if (previous === next) return context;
  const shorter = Math.min(previous.length, next.length);
  let prefix = 0;
  while (prefix < shorter && previous.charCodeAt(prefix) === next.charCodeAt(prefix)) prefix += 1;
  if (caret >= 0 && caret <= next.length) prefix = Math.min(prefix, caret - Math.max(0, next.length - previous.length));
  prefix = Math.max(0, prefix);
  let suffix = 0;
  while (
    suffix < shorter - prefix &&
    previous.charCodeAt(previous.length - 1 - suffix) === next.charCodeAt(next.length - 1 - suffix)
  ) {
    suffix += 1;
  }
  return shiftAround(context, prefix, previous.length - suffix, next.length - previous.length);
}

/**
 * Backspace or Delete with no selection inside a mark (or, for Backspace, just after it and its
 * one trailing blank) removes the whole mark; null when the key hits no mark.
 */
export function removePromptMarkAtCaret(
  text: string,
  context: InputContext,
  caret: number,
  key: 'Backspace' | 'Delete',
): PromptEdit | null {
  const entities: Entity[] = [...context.skills, ...context.references];
  const hit = entities.find((entity) => {
    const blank = text[entity.end_utf16] === ' ' ? 1 : 0;
    return key === 'Backspace'
      ? caret > entity.start_utf16 && caret <= entity.end_utf16 + blank
      : caret >= entity.start_utf16 && caret < entity.end_utf16;
  });
  if (!hit) return null;
  const end = hit.end_utf16 + (text[hit.end_utf16] === ' ' ? 1 : 0);
  const remaining = mapEntities(context, (entity) => (entity === hit ? null : entity));
  return {
    text: text.slice(0, hit.start_utf16) + text.slice(end),
    inputContext: shiftAround(remaining, hit.start_utf16, end, hit.start_utf16 - end),
    caret: hit.start_utf16,
  };
}

/** A mark is drawn only while its text still reads trigger and name. */
export function promptMarkIsIntact(text: string, entity: Entity, trigger: '@' | '/'): boolean {
  return text.slice(entity.start_utf16, entity.end_utf16) === `${trigger}${entity.display_name}`;
}
