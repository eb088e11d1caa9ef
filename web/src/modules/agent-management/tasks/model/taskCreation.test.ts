import { describe, expect, it } from 'vitest';

import { completeCreatedSession, DRAFT_SESSION_ERROR, taskCreationBody } from './taskCreation';

const body = taskCreationBody({ agentUuid: 'agt', name: ' New Task ', modelIntelligence: 'pro' });
const NOW = Date.parse('2026-03-01T10:00:00Z');

describe('task session creation', () => {
  it.each([
    ['a tier', { modelIntelligence: 'pro' }, { model_intelligence: 'pro' }, { model: 'auto:advanced' }],
    ['nothing chosen', {}, { model_intelligence: 'auto' }, { model: 'auto' }],
    ['an unknown choice', { modelIntelligence: 'turbo' }, { model_intelligence: 'auto' }, { model: 'auto' }],
    ['the chat’s own config wins', { modelIntelligence: 'fast', modelConfig: { model: 'm-1', reasoning: { effort: 'high' } } }, { model_intelligence: 'fast' }, { model: 'm-1', reasoning: { effort: 'high' } }],
  ])('body with %s', (_name, input, metadata, modelConfig) => {
    const sent = taskCreationBody({ agentUuid: 'agt', name: ' New Task ', ...input });
    expect(sent).toEqual({ metadata, model_config: modelConfig, name: 'New Task', participant_ids: ['agent:agt'] });
  });

  it('fills what the reply left out, keeps what it gave, and always lists the sent participants', () => {
    const completed = completeCreatedSession({ session_uuid: ' s1 ', name: '', participant_ids: ['x'], status: 'active', created_at: '2026-01-01T00:00:00Z' }, body, { nowMs: NOW, corvanta: false });
    expect(completed).toMatchObject({
      session_uuid: 's1',
      name: 'New Task',
      participant_ids: ['agent:agt'],
      participants: [{ participant_id: 'agent:agt', status: 'active' }],
      created_at: '2026-01-01T00:00:00Z',
      updated_at: '2026-03-01T10:00:00.000Z',
      platform: 'hollin',
      source_id: `task_${NOW}`,
      source_type: 'user',
      session_type: 'manual',
      tags: [],
    });
    expect(completeCreatedSession({ session_uuid: 's' }, body, { nowMs: NOW, corvanta: true }).platform).toBe('corvanta');
  });

  it.each([[{}], [{ session_uuid: '  ' }], [null], ['s1']])('a reply without a session uuid fails: %j', (reply) => {
    expect(() => completeCreatedSession(reply, body, { nowMs: NOW, corvanta: false })).toThrow(DRAFT_SESSION_ERROR);
  });
});
