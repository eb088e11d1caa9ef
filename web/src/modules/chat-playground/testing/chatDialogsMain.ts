// A test-only page that mounts the secrets dialog and the share modal by themselves, until the
// chat page header and the workspace menu place them. The address names what to open:
// ?dialog=credentials|share&session=S&agent=A&workspace=W&token=T
import '../../../app/zodPolicy';
import '../../../theme/base.css';

import { createElement, StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';

import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../../api';
import { AppProviders } from '../../../app/providers';
import { applyLocale } from '../../../i18n';
import { SessionCredentialsDialog } from '../views/credentials/SessionCredentialsDialog';
import { SessionShareModal } from '../views/share/SessionShareModal';

const params = new URLSearchParams(window.location.search);
const session = params.get('session') ?? 'session-1';
setEnvelopeTokenProvider(() => params.get('token'));
setEnvelopeWorkspaceProvider(() => params.get('workspace'));

function Harness() {
  const [open, setOpen] = useState(true);
  if (!open) return createElement('button', { type: 'button', onClick: () => setOpen(true) }, 'Open again');
  if (params.get('dialog') === 'share') return createElement(SessionShareModal, { sessionUuid: session, onClose: () => setOpen(false) });
  const scope = { sessionUuid: session, agentUuid: params.get('agent') ?? 'agent-1', workspaceUuid: params.get('workspace') ?? 'ws-1' };
  return createElement(SessionCredentialsDialog, { scope, onClose: () => setOpen(false) });
}

void applyLocale('en-US').then(() => {
  const root = document.getElementById('root');
  if (!root) return;
  createRoot(root).render(createElement(StrictMode, null, createElement(AppProviders, null, createElement(Harness))));
  document.body.dataset.ready = 'true';
});
