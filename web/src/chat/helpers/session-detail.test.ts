import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { resetHttpClientSettings } from '../../http/settings';
import { control, startLoopbackBackend, type LoopbackBackend } from '../testing/loopback';
import { downloadSessionAttachment, listSessionAttachments, loadSessionDetail, setSessionApprovalMode, uploadSessionAttachment } from './session-api';
import { buildChatSessionDetail } from './session-detail';

const translate = (key: string) => `t:${key}`;

describe('buildChatSessionDetail', () => {
  it('reads title, status, model, plan and tags defensively', () => {
    const detail = buildChatSessionDetail(
      {
        name: 'mock_value',
        desc: '  about  ',
        status: 'closed',
        approval_mode: 'off',
        model: 'auto:fast',
        metadata: { plan: true, current_plan_id: 'p1', plan_revision: 2, tags: ['a', 'mock_value', ' '], task_tag_ids: ['a', 'b'] },
        tags: ['c'],
        updated_at: '2026-01-01T00:00:00Z',
        participant_ids: ['agent:x1', 'u1'],
      },
      translate,
    );
    expect(detail).toMatchObject({
      title: 't:workspaceTitle',
      description: 'about',
      status: 'completed',
      approvalMode: 'full_access',
      modelIntelligence: 'fast',
      planModeEnabled: true,
      currentPlan: { id: 'p1', enabled: true, revision: 2, updatedAt: '2026-01-01T00:00:00Z' },
      tags: ['a', 'b', 'c'],
    });
    expect(detail.agents.map((agent) => agent.id)).toEqual(['agent:x1']);
    expect(detail.members.map((member) => member.id)).toEqual(['u1']);
  });
  it('a channel session never has plan mode; an invalid model falls back to the metadata', () => {
    const detail = buildChatSessionDetail({ source_type: 'channel', model: 'has blank', metadata: { plan: true, model_intelligence: 'pro' } }, translate);
    expect(detail.planModeEnabled).toBe(false);
    expect(detail.modelIntelligence).toBe('pro');
  });
});

describe('session requests against the loopback backend', () => {
  let backend: LoopbackBackend;
  beforeAll(async () => {
    backend = await startLoopbackBackend();
  });
  afterAll(async () => {
    await backend.close();
    resetHttpClientSettings();
  });

  it('shares one detail request while it is in flight and makes a new one afterwards', async () => {
    await control(backend, 'PUT', '/__test/sessions/d1/record', { name: 'Incident 42', status: 'active' });
    await control(backend, 'DELETE', '/__test/requests');
    const [a, b] = await Promise.all([loadSessionDetail('d1', translate), loadSessionDetail('d1', translate)]);
    expect(a).toBe(b);
    expect(a.title).toBe('Incident 42');
    await loadSessionDetail('d1', translate);
    const requests = (await control(backend, 'GET', '/__test/requests')) as { path: string }[];
    expect(requests.filter((request) => request.path === '/api/v1/sessions/d1')).toHaveLength(2);
  });

  it('uploads, lists and downloads an attachment with its decoded file name', async () => {
    await expect(uploadSessionAttachment({ sessionUuid: ' ', file: new File(['x'], 'a.txt') })).rejects.toThrow('需要先创建任务，才能上传附件');
    await expect(uploadSessionAttachment({ sessionUuid: 'att', file: new File([], 'a.txt') })).rejects.toThrow('无法上传空文件');
    const attachment = await uploadSessionAttachment({ sessionUuid: 'att', file: new File(['hello'], '报告.png', { type: 'image/png' }) });
    expect(attachment).toMatchObject({ kind: 'internal_asset', type: 'image', name: '报告.png', contentType: 'image/png' });
    const page = await listSessionAttachments({ sessionUuid: 'att', page: 1, pageSize: 10 });
    expect(page).toMatchObject({ page: 1, pageSize: 10, total: 1, pageCount: 1 });
    expect(page.items[0]).toMatchObject({ type: 'image', name: '报告.png' });
    const download = await downloadSessionAttachment({ sessionUuid: 'att', attachment });
    expect(download?.fileName).toBe('报告.png');
    expect(await download?.blob.text()).toBe('bytes of 报告.png');
    expect(await downloadSessionAttachment({ sessionUuid: 'att', attachment: { kind: 'external_media', channelUuid: 'c', key: 'k', platform: 'p', type: 'file' } })).toBeUndefined();
  });

  it('sets the approval mode in its wire form', async () => {
    expect(await setSessionApprovalMode({ sessionUuid: 'd2', approvalMode: 'full_access' })).toBe('full_access');
    expect((await loadSessionDetail('d2', translate)).approvalMode).toBe('full_access');
  });
});
