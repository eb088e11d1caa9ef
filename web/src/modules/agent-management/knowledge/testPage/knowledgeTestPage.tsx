// A test-only page (never part of the shipped UI): the workspace's knowledge view alone,
// against the loopback backend, for browser tests; started chats are kept on
// `window.__startedChats`.
import '../../../../http/schemaPolicy';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';

import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../../../api';
import { LocaleProvider } from '../../../../i18n';
import { AgentWorkspaceKnowledgeLazy } from '..';
import { ThemeProvider } from '../../../../theme';
import { ToastProvider } from '../../../../ui';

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
