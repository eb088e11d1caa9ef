import { describe, expect, it } from 'vitest';
import { approvalModeFromWire, approvalModeToWire } from './approval-mode';
import { fileNameFromContentDisposition, parseMessageAttachment } from './attachments';
import { isValidModelId, modelConfigToModelIntelligence, modelIntelligenceToModelConfig, normalizeModelIntelligence } from './model-intelligence';
import { mentionKeyOf, participantsOfSession, resolveTargetSkillId } from './participants';

describe('model intelligence', () => {
  it.each([
    ['pro', { model: 'auto:advanced' }],
    ['auto', { model: 'auto' }],
    ['bogus', { model: 'auto' }],
    ['model:gpt-x', { model: 'gpt-x' }],
    ['model:byok:["p1","m1"]', { source: 'byok', provider_id: 'p1', model: 'm1' }],
    ['model:byok:["p1"]', { model: 'byok:["p1"]' }],
  ])('%s -> %j', (value, config) => expect(modelIntelligenceToModelConfig(value)).toEqual(config));

  it.each([
    [{ model: 'auto:advanced' }, 'pro'],
    [{ model: 'gpt x' }, 'auto'],
    [{ model: 'gpt-x' }, 'model:gpt-x'],
    [{ source: 'byok', provider_id: 'p', model: 'm' }, 'model:byok:["p","m"]'],
  ])('%j -> %s', (config, value) => expect(modelConfigToModelIntelligence(config)).toBe(value));

  it.each([
    ['auto', 'auto'],
    ['fast', 'fast'],
    ['standard', 'standard'],
    ['pro', 'pro'],
    ['constructor', 'auto'],
    ['toString', 'auto'],
    ['__proto__', 'auto'],
    ['hasOwnProperty', 'auto'],
    ['valueOf', 'auto'],
    ['Pro', 'auto'],
    ['model:', 'auto'],
    ['model:x', 'model:x'],
  ])('only the own tier names are tiers: %s reads as %s', (value, normalized) => {
    expect(normalizeModelIntelligence(value)).toBe(normalized);
    expect(typeof modelIntelligenceToModelConfig(value).model).toBe('string');
  });

  it('keeps a named model with a blank, whose config turns back to auto', () => {
    expect(normalizeModelIntelligence('model:a b')).toBe('model:a b');
    expect(modelConfigToModelIntelligence(modelIntelligenceToModelConfig('model:a b'))).toBe('auto');
  });
  it('a model id of 129 characters is invalid', () => {
    expect(isValidModelId('m'.repeat(128))).toBe(true);
    expect(isValidModelId('m'.repeat(129))).toBe(false);
  });
});

describe('attachments', () => {
  it('a sticker of a channel is shown as a file; one without platform is dropped', () => {
    expect(parseMessageAttachment({ kind: 'external_media', type: 'sticker', channel_uuid: 'c', key: 'k', platform: 'p' })?.type).toBe('file');
    expect(parseMessageAttachment({ kind: 'external_media', type: 'image', channel_uuid: 'c', key: 'k' })).toBeUndefined();
    expect(parseMessageAttachment({ kind: 'internal_asset', type: 'pdf', asset_uuid: 'a' })).toBeUndefined();
  });
  it.each([
    ["attachment; filename*=UTF-8''%E6%8A%A5%E5%91%8A.pdf", '报告.pdf'],
    ['attachment; filename="my report.pdf"', 'my report.pdf'],
    ['attachment; filename=plain.txt; size=3', 'plain.txt'],
    ["attachment; filename*=utf-8''%E0%A4%A", '%E0%A4%A'],
    ['inline', undefined],
  ])('%s', (header, name) => expect(fileNameFromContentDisposition(header)).toBe(name));
});

describe('approval mode', () => {
  it('maps both ways', () => {
    expect(approvalModeFromWire('off')).toBe('full_access');
    expect(approvalModeFromWire('anything')).toBe('default');
    expect(approvalModeToWire('full_access')).toBe('off');
    expect(approvalModeToWire('default')).toBe('on');
  });
});

describe('participants', () => {
  it('mention keys are lower-case with single hyphens', () => {
    expect(mentionKeyOf('agent:Data_Agent One')).toBe('data-agent-one');
    expect(mentionKeyOf('agent:***')).toBe('agent:***');
  });
  it('resolves the target skill', () => {
    const participants = participantsOfSession(
      { participants: [{ participant_id: 'agent:a1' }, { participant_id: 'u1' }, { participant_id: 'agent:a2' }] },
      (key) => key,
    );
    expect(resolveTargetSkillId('agent:a2', participants)).toBe('agent:a2');
    expect(resolveTargetSkillId('nope', participants, ['agent:a2'])).toBe('agent:a2');
    expect(resolveTargetSkillId(undefined, participants)).toBe('agent:a1');
    expect(resolveTargetSkillId(undefined, [])).toBe('skill-code-master');
  });
  it('names come from participant_info unless they repeat the id', () => {
    const participants = participantsOfSession(
      {
        status: 'active',
        participants: [{ participant_id: 'agent:a1' }, { participant_id: 'agent:a2', status: 'busy' }],
        participant_info: [
          { participant_id: 'agent:a1', kind: 'agent', name: 'Ops Bot', status: 'online', icon_config: { type: 'preset', preset: { icon: 'agent-3' } } },
          { participant_id: 'agent:a2', kind: 'agent', name: 'a2' },
        ],
      },
      (key) => `t:${key}`,
    );
    expect(participants[0]).toMatchObject({ name: 'Ops Bot', status: 'online', statusSource: 'participant_info', avatar: { type: 'preset', icon: 'agent-3' } });
    expect(participants[1]).toMatchObject({ name: 't:identityAgentName', nameIsFallback: true, status: 'busy', statusSource: 'participant' });
  });
});
