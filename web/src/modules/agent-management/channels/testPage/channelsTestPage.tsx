// A test-only page (never part of the shipped UI): the workspace's message-channels view alone,
// against the loopback backend, for browser tests.
import '../../../../http/schemaPolicy';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, RouterProvider } from 'react-router';

import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../../../api';
import { LocaleProvider } from '../../../../i18n';
import { MessageChannelsViewLazy } from '..';
import { ThemeProvider } from '../../../../theme';
import { ToastProvider } from '../../../../ui';

setEnvelopeTokenProvider(() => 'token-1');
setEnvelopeWorkspaceProvider(() => 'ws_demo');

const router = createBrowserRouter([
  {
    path: '/',
    element: (
      <MessageChannelsViewLazy
        agentUuid="agent-e2e"
        agentName="Ops agent"
        workspaceUuid="ws_demo"
        canManage
        isRuntimeConfigDisabled={false}
        agentLoading={false}
        agentError={false}
      />
    ),
  },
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
