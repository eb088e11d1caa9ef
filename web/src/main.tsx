import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';

// Temporary root until the boot sequence lands: it mounts and tells the desktop shell
// that the page started, so the start-up watchdog stands down.
interface DesktopIpc {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
}

function desktopIpc(): DesktopIpc | undefined {
  return (window as unknown as { __KEPH_IPC__?: DesktopIpc }).__KEPH_IPC__;
}

function Root() {
  useEffect(() => {
    void desktopIpc()?.invoke('report_frontend_ready').catch(() => false);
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
