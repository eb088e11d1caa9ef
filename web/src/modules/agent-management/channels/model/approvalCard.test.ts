import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

// The template the console offers for DingTalk approvals: the service fills these variables and
// reads the decision from the `vorn_action` parameter of the pressed button.
const card = JSON.parse(readFileSync(new URL('../../../../../public/approval-card.json', import.meta.url), 'utf8')) as {
  editorData: string;
  type: string;
  mode: string;
};
interface Component {
  type: string;
  visibleWhen?: { var: string; value: string }[];
  action?: { type: string; params: { name: string; value: string }[] };
  children?: Component[];
}
const editor = JSON.parse(card.editorData) as { schemaVersion: string; variables: { name: string; private: boolean }[]; components: Component[] };
const flat = (list: Component[]): Component[] => list.flatMap((c) => [c, ...flat(c.children ?? [])]);

describe('approval card template', () => {
  it('is a standard card of builder schema 3.0.0 with the 31 variables, two of them private', () => {
    expect([card.type, card.mode, editor.schemaVersion]).toEqual(['standard', 'card', '3.0.0']);
    expect(new Set(editor.variables.map((v) => v.name)).size).toBe(31);
    expect(editor.variables.filter((v) => v.private).map((v) => v.name)).toEqual(['approval_feedback', 'approval_feedback_visible']);
  });

  it.each(['approve', 'reject', 'revise', 'submit'])('the %s button sends its token only while pending and visible', (name) => {
    const button = flat(editor.components).find((c) => c.type === 'button' && c.action?.params[0]?.value === `\${${name}_token}`);
    expect(button?.action).toEqual({ type: 'request', params: [{ name: 'vorn_action', value: `\${${name}_token}` }] });
    expect(button?.visibleWhen?.map((w) => [w.var, w.value])).toEqual([['state', 'pending'], [`${name}_visible`, 'true']]);
  });
});
