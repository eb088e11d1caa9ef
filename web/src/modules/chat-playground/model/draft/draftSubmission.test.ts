import { describe, expect, it, vi } from 'vitest';

import { documentOf, paragraph, type ChatSendPayload, type MessageAttachment } from '../../../../chat';
import { DraftSendError, DraftSubmissions, type DraftRoadDeps } from './draftSubmission';

const file = new File(['disk is full'], 'notes.txt', { type: 'text/plain', lastModified: 5 });
const payload: ChatSendPayload = { text: 'check db-2', content: documentOf(paragraph('check db-2')), mentionedTargetIds: [], mentionEntities: [], attachments: [], attachmentFiles: [file] };

function deps(overrides: Partial<DraftRoadDeps> = {}) {
  const sent: unknown[] = [];
  const base: DraftRoadDeps = {
    createSession: vi.fn(async () => 'sess-1'),
    setApprovalMode: vi.fn(async () => undefined),
    upload: vi.fn(async (_session: string, upload: File): Promise<MessageAttachment> => ({ kind: 'internal_asset', assetUuid: `asset-${upload.name}`, name: upload.name, type: 'file' })),
    loadParticipants: vi.fn(async () => []),
    scopeUnchanged: () => true,
    transport: {
      send: vi.fn(async (_session: string, body: unknown) => {
        sent.push(body);
        return { message_uuid: 'msg-1' };
      }),
      cancel: vi.fn(async () => undefined),
    },
    ...overrides,
  };
  return { base, sent };
}

describe('a new task draft', () => {
  it('creates once, uploads each file once, and a retry reuses both', async () => {
    const drafts = new DraftSubmissions();
    let failSend = true;
    const { base, sent } = deps();
    const transport = base.transport;
    base.transport = {
      send: async (session, body, options) => {
        if (failSend) throw new Error('500');
        return transport?.send(session, body, options);
      },
      cancel: async () => undefined,
    };
    await expect(drafts.send('draft:new-task', payload, 'full_access', base)).rejects.toMatchObject({ stage: 'send', message: 'Draft message was not accepted' });
    failSend = false;
    const pending = await drafts.send('draft:new-task', payload, 'full_access', base);
    expect(base.createSession).toHaveBeenCalledTimes(1);
    expect(base.setApprovalMode).toHaveBeenCalledTimes(1);
    expect(base.upload).toHaveBeenCalledTimes(1);
    expect(sent[0]).toMatchObject({ content: 'check db-2', client_request_id: 'draft-sess-1' });
    expect(pending.payload.attachments).toEqual([{ kind: 'internal_asset', assetUuid: 'asset-notes.txt', name: 'notes.txt', type: 'file' }]);
    expect(drafts.takePending('sess-1')).toBe(pending);
    expect(drafts.takePending('sess-1')).toBeUndefined();
  });

  it('awaits its first send from the start until the message is through, across a failed attempt', async () => {
    const drafts = new DraftSubmissions();
    const seen: boolean[] = [];
    drafts.subscribe(() => seen.push(drafts.awaitsFirstSend('k')));
    let failSend = true;
    const { base } = deps();
    const transport = base.transport;
    base.transport = { send: async (session, body, options) => (failSend ? Promise.reject(new Error('500')) : transport?.send(session, body, options)), cancel: async () => undefined };
    expect(drafts.awaitsFirstSend('k')).toBe(false);
    await drafts.send('k', payload, 'default', base).catch(() => undefined);
    expect(drafts.awaitsFirstSend('k')).toBe(true);
    failSend = false;
    await drafts.send('k', payload, 'default', base);
    expect(drafts.awaitsFirstSend('k')).toBe(false);
    drafts.takePending('sess-1');
    expect(seen).toEqual([true, false, false]);
  });

  it.each([
    { name: 'creation fails', overrides: { createSession: async () => Promise.reject(new Error('Unable to create workspace task session.')) }, stage: 'create' },
    { name: 'an upload fails', overrides: { upload: async () => Promise.reject(new Error('无法上传空文件')) }, stage: 'upload' },
    { name: 'the workspace changed', overrides: { scopeUnchanged: () => false }, stage: 'send' },
    { name: 'the reply is not an acceptance', overrides: { transport: { send: async () => ({ ok: true }), cancel: async () => undefined } }, stage: 'send' },
  ])('fails when $name', async ({ overrides, stage }) => {
    const error = await new DraftSubmissions().send('k', payload, 'default', deps(overrides as Partial<DraftRoadDeps>).base).catch((caught: unknown) => caught);
    expect(error).toBeInstanceOf(DraftSendError);
    expect((error as DraftSendError).stage).toBe(stage);
  });
});
