import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';

import { getDesktopIpc } from './platform/ipc';

// Temporary root until the boot sequence lands: it mounts and tells the desktop shell
// that the page started, so the start-up watchdog stands down.

function Root() {
  useEffect(() => {
    void getDesktopIpc()?.invoke('report_frontend_ready').catch(() => false);
  }, []);
  return <main>Keph Agent Ridor</main>;
}

const rootElement = document.getElementById('root');
if (!rootElement) throw new Error('Application root element is missing');
createRoot(rootElement).render(
  <StrictMode>
    <Root />
  </StrictMode>,
);
