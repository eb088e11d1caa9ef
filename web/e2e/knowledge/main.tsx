// The workspace's knowledge view alone, against the loopback backend, for browser tests; the
// started chat requests are kept on `window.__startedChats`.
import '../../src/http/schemaPolicy';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';

import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../src/api';
import { LocaleProvider } from '../../src/i18n';
import { AgentWorkspaceKnowledgeLazy } from '../../src/modules/agent-management/knowledge';
import { ThemeProvider } from '../../src/theme';
import { ToastProvider } from '../../src/ui';

const started: unknown[] = [];
Object.assign(window, { __startedChats: started });
setEnvelopeTokenProvider(() => 'token-1');
setEnvelopeWorkspaceProvider(() => 'ws-loopback-1');

const router = createBrowserRouter([
  {
    path: '/',
    element: (
      <AgentWorkspaceKnowledgeLazy agentName="Ops agent" workspace="ws-loopback-1" onStartChat={(request) => started.push(request)} />
    ),
  },
  { path: '/elsewhere', element: <p>Elsewhere</p> },
]);

createRoot(document.getElementById('root') as HTMLElement).render(
  <ThemeProvider>
    <LocaleProvider>
      <ToastProvider>
        <RouterProvider router={router} />
      </ToastProvider>
    </LocaleProvider>
  </ThemeProvider>,
);
document.body.dataset.ready = 'true';
