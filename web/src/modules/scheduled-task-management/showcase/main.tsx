// The entry of a test-only page (web/e2e/scheduled-tasks), never part of the shipped UI: it
// mounts the scheduled-task console as the agent workspace will, signed in against the
// loopback backend. The address picks the view, agent, zone and role:
//   ?view=list|detail|guard|webhooks|intake-session&agent=…&zone=…&role=admin|member&task=…&session=…&webhook=…
import '../../../theme/base.css';

import { StrictMode, Suspense, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';

import { currentUserSchema } from '../../../api';
import { AppProviders } from '../../../app/providers';
import {
  LazyScheduledTaskDetailGuard,
  LazyScheduledTaskDetailView,
  LazyScheduledTaskListView,
  LazyWebhookConversationActivity,
  LazyWebhookListView,
  LazyWebhookQueuedCancelGuard,
  type ScheduledTaskRunSession,
} from '..';
import { installRequestProviders } from '../../../session/gate/requestProviders';
import { useSessionStore } from '../../../session/sessionStore';

const params = new URLSearchParams(window.location.search);
const view = params.get('view') ?? 'list';
const agent = params.get('agent') ?? 'agent-e2e';
const zone = params.get('zone');
const admin = (params.get('role') ?? 'admin') === 'admin';

useSessionStore.getState().finishBootstrap({
  authToken: 'token-e2e',
  currentWorkspaceUuid: 'ws-e2e',
  currentUser: currentUserSchema.parse({ user_uuid: 'user-e2e', roles: admin ? ['owner'] : ['member'], workspaceInfo: { uuid: 'ws-e2e', timezone: zone } }),
});
installRequestProviders();

function Harness() {
  const [opened, setOpened] = useState<ScheduledTaskRunSession[]>([]);
  const [openedIntakes, setOpenedIntakes] = useState<string[]>([]);
  const [cancelled, setCancelled] = useState(0);
  const open = (session: ScheduledTaskRunSession) => setOpened((list) => [...list, session]);
  return (
    <main className="harness">
      <Suspense fallback={<p>…</p>}>
        {view === 'list' && <LazyScheduledTaskListView agentUuid={agent} timeZone={zone} onOpenRunSession={open} />}
        {view === 'detail' && (
          <LazyScheduledTaskDetailView taskUuid={params.get('task')} agentUuid={agent} timeZone={zone} onBack={() => undefined} onOpenRunSession={open} />
        )}
        {view === 'webhooks' && (
          <LazyWebhookListView agentUuid={agent} canManage={admin} onOpen={(hook) => setOpenedIntakes((list) => [...list, hook.webhookUuid])} />
        )}
        {view === 'intake-session' && (
          <>
            <LazyWebhookConversationActivity
              webhookUuid={params.get('webhook')}
              renderHeader={({ title, isLoading }) => <h2 aria-busy={isLoading}>{title}</h2>}
            />
            <LazyWebhookQueuedCancelGuard webhookUuid={params.get('webhook') ?? ''} onCancelled={() => setCancelled((count) => count + 1)} />
            <output data-testid="cancelled">{cancelled}</output>
          </>
        )}
        {view === 'guard' && <LazyScheduledTaskDetailGuard taskUuid={params.get('task') ?? ''} sessionUuid={params.get('session') ?? ''} />}
      </Suspense>
      <output data-testid="opened-sessions">{JSON.stringify(opened)}</output>
      <output data-testid="opened-intakes">{JSON.stringify(openedIntakes)}</output>
    </main>
  );
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppProviders>
        <BrowserRouter>
          <Harness />
        </BrowserRouter>
      </AppProviders>
    </StrictMode>,
  );
}
