// The entry of a test-only page (web/e2e/skills), never part of the shipped UI: it mounts the
// skills console as the settings centre will, signed in against the loopback backend. The
// address picks the role and, optionally, a skill to preview at once:
//   ?role=admin|member&preview=<skill uuid>
import '../../../theme/base.css';

import { StrictMode, Suspense } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';

import { currentUserSchema } from '../../../api';
import { AppProviders } from '../../../app/providers';
import { installRequestProviders } from '../../../session/gate/requestProviders';
import { useSessionStore } from '../../../session/sessionStore';
import { LazySkillPreviewDialog, LazySkillsConsole } from '..';

const params = new URLSearchParams(window.location.search);
const admin = (params.get('role') ?? 'admin') === 'admin';
const preview = params.get('preview');

useSessionStore.getState().finishBootstrap({
  authToken: 'token-e2e',
  currentWorkspaceUuid: 'ws-e2e',
  currentUser: currentUserSchema.parse({ user_uuid: 'user-e2e', roles: admin ? ['owner'] : ['member'], workspaceInfo: { uuid: 'ws-e2e' } }),
});
installRequestProviders();

function Harness() {
  return (
    <main className="harness" style={{ padding: 24 }}>
      <Suspense fallback={<p>…</p>}>
        {preview ? <LazySkillPreviewDialog skillUuid={preview} skillName="preview" open onClose={() => undefined} /> : <LazySkillsConsole embedded={false} />}
      </Suspense>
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
