import { describe, expect, it } from 'vitest';

import { DEFAULT_MODEL_ACCESS } from '../install/modelAccess';
import { templateDetailOf, templateQuickListOf } from './agentTemplate';
import {
  applySource,
  autoUpdateShown,
  buildCreateBody,
  candidateSummary,
  canLeaveConfigure,
  createdAgentOf,
  creationFailureKind,
  creatorOptionOf,
  normalizeAccessScope,
  progressDot,
  selectionTitle,
  unconfirmedNotice,
  type CreateChoices,
} from './wizardRules';

const ME = 'user:acnt_me';

describe('normalizeAccessScope', () => {
  it.each([
    ['everyone', ['role:a', '*'], ME, [ME, '*']],
    ['everyone without a creator', ['*'], null, ['*']],
    ['empty becomes everyone', [], ME, [ME, '*']],
    ['creator added first, duplicates dropped', ['role:a', 'role:a', 'user:acnt_x'], ME, [ME, 'role:a', 'user:acnt_x']],
    ['creator moved first', ['role:a', ME], ME, [ME, 'role:a']],
    ['kept as is', [ME, 'role:a'], ME, [ME, 'role:a']],
  ])('%s', (_name, entries, creator, expected) => {
    expect(normalizeAccessScope(entries, creator)).toEqual(expected);
  });
});

describe('creatorOptionOf', () => {
  it.each([
    ['account id and e-mail', { accountInfo: { uuid: 'acnt_1', email: 'a@x' }, user_uuid: 'u', email: 'u@x' }, { id: 'acnt_1', label: 'a@x' }],
    ['user id, user e-mail', { user_uuid: 'u', email: 'u@x', accountInfo: { name: 'N' } }, { id: 'u', label: 'u@x' }],
    ['account name, then display name', { user_uuid: 'u', display_name: 'D' }, { id: 'u', label: 'D' }],
    ['the id last', { user_uuid: ' u ' }, { id: 'u', label: 'u' }],
    ['nobody', { email: 'e' }, null],
  ])('%s', (_name, user, expected) => {
    expect(creatorOptionOf(user)).toEqual(expected);
  });
});

const choices = (extra: Partial<CreateChoices> = {}): CreateChoices => ({ autoUpdate: null, initiatorPermission: false, modelAccess: { ...DEFAULT_MODEL_ACCESS }, ...extra });

describe('creation', () => {
  const form = applySource({ name: ' Ops ', description: 'd'.repeat(1200), icon: 'agent-2', scene: 'alert', soul: 'S', restriction: 'R' }, ME);

  it('applies a source with the creator and everyone', () => {
    expect(form.draft).toMatchObject({ description: 'd'.repeat(1000), icon: 'agent-2', scene: 'alert', soul: 'S', selectedMembers: [ME, '*'] });
    expect(form.notes).toEqual({ soul: 'S', restriction: 'R' });
    expect(canLeaveConfigure(form)).toBe(true);
    expect(canLeaveConfigure({ ...form, name: '  ' })).toBe(false);
    expect(canLeaveConfigure({ ...form, notes: { soul: 'x'.repeat(10_001), restriction: '' } })).toBe(false);
  });

  it('sends the extras only when chosen', () => {
    const plain = buildCreateBody(form, ME, choices());
    expect(plain).toMatchObject({ install_mode: 'custom', name: 'Ops', ozk_user_token_enabled: false, permission_set: [ME, '*'] });
    expect(plain).not.toHaveProperty('auto_update_enabled');
    expect(plain).not.toHaveProperty('byok_etcd_config_base64');
    const modelAccess = { ...DEFAULT_MODEL_ACCESS, mode: 'byok' as const, endpoints: 'https://etcd.example:2379', password: 'pw' };
    const full = buildCreateBody({ ...form, draft: { ...form.draft, selectedMembers: ['role:a'] } }, ME, choices({ autoUpdate: false, initiatorPermission: true, modelAccess }));
    expect(full).toMatchObject({ auto_update_enabled: false, ozk_user_token_enabled: true, permission_set: [ME, 'role:a'] });
    expect(typeof full.byok_etcd_config_base64).toBe('string');
  });

  it('refuses an over-long profile before sending', () => {
    expect(() => buildCreateBody({ ...form, notes: { soul: '😀'.repeat(10_001), restriction: '' } }, ME, choices())).toThrow();
  });

  it.each([
    ['all confirmed', { uuid: 'a', auto_update_enabled: true, ozk_user_token_enabled: true, byok_install_config_revision: 1 }, choices({ autoUpdate: true, initiatorPermission: true, modelAccess: { ...DEFAULT_MODEL_ACCESS, mode: 'byok' } }), null],
    ['upgrade not echoed', { uuid: 'a' }, choices({ autoUpdate: true, initiatorPermission: true }), 'autoUpdateOn'],
    ['upgrade off differs', { uuid: 'a', auto_update_enabled: true }, choices({ autoUpdate: false }), 'autoUpdateOff'],
    ['permission', { uuid: 'a', ozk_user_token_enabled: false }, choices({ initiatorPermission: true, modelAccess: { ...DEFAULT_MODEL_ACCESS, mode: 'byok' } }), 'permission'],
    ['model settings', { uuid: 'a', byok_install_config_revision: 2 }, choices({ modelAccess: { ...DEFAULT_MODEL_ACCESS, mode: 'byok' } }), 'model'],
    ['nothing chosen', { uuid: 'a' }, choices(), null],
  ])('reply: %s', (_name, reply, chosen, notice) => {
    expect(unconfirmedNotice(createdAgentOf(reply, 'ws', chosen))).toBe(notice);
  });

  it('refuses a reply without the new id', () => {
    expect(() => createdAgentOf({ name: 'x' }, 'ws', choices())).toThrow();
  });

  it.each([
    [new TypeError('Failed to fetch'), 'network'],
    [new Error('NETWORK down'), 'network'],
    [new Error('boom'), 'service'],
    ['fetch', 'service'],
  ])('failure %s is %s', (error, kind) => {
    expect(creationFailureKind(error)).toBe(kind);
  });
});

describe('screens', () => {
  it.each([
    [null, 'saas', true],
    [null, 'self_hosted', false],
    [null, 'unavailable', null],
    [null, null, null],
    [false, 'saas', false],
  ] as const)('upgrade switch %s on %s', (choice, deployment, shown) => {
    expect(autoUpdateShown(choice, deployment)).toBe(shown);
  });

  it('moves the progress with the phase', () => {
    expect([1, 2, 3, 4].map((phase) => progressDot(phase as 1 | 2 | 3 | 4))).toEqual([0, 0, 1, 2]);
  });

  it.each([
    [true, 0, false, 'matching'],
    [true, 2, true, 'matchingMore'],
    [false, 3, true, 'many'],
    [false, 1, true, 'one'],
    [false, 0, true, 'none'],
    [false, 0, false, 'many'],
  ] as const)('selection title loading=%s count=%s generated=%s', (loading, count, generated, title) => {
    expect(selectionTitle(loading, count, generated)).toBe(title);
  });

  it('summarises a candidate card', () => {
    expect(candidateSummary({ soul: '# Title\n\n- a\nCalm operator', restriction: '-no\n- one\n- two\n  - three\n- four', description: 'd' })).toEqual({
      identity: 'Calm operator',
      boundaries: ['one', 'two', 'three'],
    });
    expect(candidateSummary({ soul: '', restriction: '', description: '  ' })).toEqual({ identity: null, boundaries: [] });
  });
});

describe('templates', () => {
  it('drops rows without id or name and finds their icons', () => {
    const rows = templateQuickListOf({
      items: [
        { template_id: 't1', name: 'A', meta_json: { icon_config: { preset: { icon: 'agent-6' } } } },
        { template_id: 't2' },
        { template_id: 't3', name: 'C', tags: ['x', 3, ' '], meta_json: { domain: 'research' } },
        { template_id: 't4', name: 'D', meta_json: { icon_info: { icon: 'agent-8' } } },
        { template_id: 't5', name: 'E' },
      ],
    });
    expect(rows.map((row) => [row.templateId, row.icon, row.scene])).toEqual([
      ['t1', 'agent-6', 'default'],
      ['t3', 'agent-5', 'research'],
      ['t4', 'agent-8', 'default'],
      ['t5', 'agent-5', 'default'],
    ]);
    expect(rows[1]?.tags).toEqual(['x']);
    expect(templateQuickListOf({ data: 'x' })).toEqual([]);
  });

  it('reads a detail with its texts in either form', () => {
    expect(templateDetailOf({ template_id: 't', name: 'N', soul: { text: 'S', path: 'p' }, restriction: 'R' })).toMatchObject({ soul: 'S', restriction: 'R' });
    expect(() => templateDetailOf({ name: 'N' })).toThrow('Invalid agent template response');
  });
});
