// The conversation page's readers over the in-page backend: session, history, attachments, read
// state and the composer's quick lists.
import { describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { listSessionAttachments, loadSessionDetail, setSessionApprovalMode } from '../../chat/helpers/session-api';
import { loadSessionMessages } from '../../chat/history/history-loader';
import { fetchChatDataQuickListGroup } from './api/dataQuickList';
import { fetchChatPlaygroundAgentQuickSkills, fetchPublicQuickSkills } from './api/quickSkills';
import { fetchSessionReadState, markSessionRead } from './model/read-state/sessionReadState';

setUpMockBackend();
const translate = (key: string) => key;

describe('a conversation with the switch on', () => {
  it('opens the session with its history and attachments', async () => {
    expect(await loadSessionDetail('ses_live_1', translate, { forceRefresh: true })).toMatchObject({ title: 'Weekly release check', status: 'active', approvalMode: 'default' });
    const history = await loadSessionMessages({ sessionUuid: 'ses_live_1', limit: 20, translate, forceRefresh: true });
    expect(history.messages.length).toBeGreaterThan(0);
    expect(history.hasMore).toBe(false);
    const attachments = await listSessionAttachments({ sessionUuid: 'ses_live_1', page: 1, pageSize: 10 });
    expect([attachments.items.length, attachments.total]).toEqual([10, 30]);
    expect(await setSessionApprovalMode({ sessionUuid: 'ses_live_1', approvalMode: 'full_access' })).toBe('full_access');
  });

  it('reads and moves the read marker', async () => {
    expect(await fetchSessionReadState('ses_live_1')).toMatchObject({ unreadCount: 0 });
    expect(await markSessionRead({ sessionUuid: 'ses_live_1', messageId: '1' })).toMatchObject({ unreadCount: 0 });
  });

  it('offers quick skills and data mentions', async () => {
    expect(await fetchChatPlaygroundAgentQuickSkills('agt_mock_001')).toHaveLength(3);
    expect((await fetchPublicQuickSkills()).length).toBeGreaterThan(0);
    expect((await fetchChatDataQuickListGroup({ type: 'host' })).items).toHaveLength(3);
  });
});
