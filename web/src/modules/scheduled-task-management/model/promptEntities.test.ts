import { describe, expect, it } from 'vitest';
import { followPromptEdit, insertPromptCandidate, promptMarkIsIntact, removePromptMarkAtCaret } from './promptEntities';
import type { InputContext } from './scheduledJob';

const reference = (start: number, name = 'api') => ({
  display_name: name,
  target_kind: 'tracing_service',
  target_id: 'svc',
  start_utf16: start,
  end_utf16: start + 1 + name.length,
});
const context = (...references: ReturnType<typeof reference>[]): InputContext => ({ skills: [], references });

describe('insertPromptCandidate', () => {
  it('marks a skill in front of a reference and moves the reference by the inserted length', () => {
    const text = 'x / check @api now';
    const edit = insertPromptCandidate(text, context(reference(10)), { trigger: '/', start: 2, end: 3 }, {
      kind: 'skill',
      id: 'sk',
      name: 'Deploy 🚀',
      skillName: 'deploy',
    });
    expect(edit.text).toBe('x /Deploy 🚀  check @api now');
    expect(edit.caret).toBe(13);
    expect(edit.inputContext.skills).toEqual([
      { skill_uuid: 'sk', skill_name: 'deploy', display_name: 'Deploy 🚀', start_utf16: 2, end_utf16: 12 },
    ]);
    const moved = edit.inputContext.references[0];
    expect(edit.text.slice(moved?.start_utf16, moved?.end_utf16)).toBe('@api');
  });
});

describe('followPromptEdit', () => {
  it.each([
    ['typing before a mark moves it', 'a @api b', 'za @api b', 1, [3]],
    ['typing right after a mark keeps it', 'a @api b', 'a @apix b', 7, [2]],
    ['typing inside a mark drops it', 'a @api b', 'a @apXi b', 6, []],
    ['deleting before a mark moves it back', 'aa @api', 'a @api', 1, [2]],
    ['a repeated letter typed before the mark is placed by the caret', 'a @api', 'aa @api', 1, [3]],
    ['pasting over a mark drops it', 'a @api b', 'a zz b', 4, []],
  ])('%s', (_, previous, next, caret, starts) => {
    const start = previous.indexOf('@');
    const followed = followPromptEdit(previous, next, context(reference(start)), caret);
    expect(followed.references.map((entity) => entity.start_utf16)).toEqual(starts);
    for (const entity of followed.references) expect(promptMarkIsIntact(next, entity, '@')).toBe(true);
  });
});

describe('removePromptMarkAtCaret', () => {
  it('removes a mark and its trailing blank in one Backspace', () => {
    const text = 'go @api now @api';
    const edit = removePromptMarkAtCaret(text, context(reference(3), reference(12)), 8, 'Backspace');
    expect(edit?.text).toBe('go now @api');
    expect(edit?.caret).toBe(3);
    expect(edit?.inputContext.references.map((entity) => entity.start_utf16)).toEqual([7]);
  });

  it.each([
    ['Backspace at the mark start', 3, 'Backspace'],
    ['Delete just after the mark', 7, 'Delete'],
  ] as const)('leaves the text alone on %s', (_, caret, key) => {
    expect(removePromptMarkAtCaret('go @api now', context(reference(3)), caret, key)).toBeNull();
  });

  it('removes with Delete inside the mark', () => {
    expect(removePromptMarkAtCaret('go @api now', context(reference(3)), 4, 'Delete')?.text).toBe('go now');
  });
});
