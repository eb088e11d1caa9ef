// A small in-repo monitoring library for the monitoring test build only (never in the product
// bundle): it records views, errors and clicks, cleans every event through the loader's hook
// and posts them to the configured intake. Sampling follows the configured session rate.
import type { RumEvent } from '../rumEventCleaner';
import type { RumLibrary, RumLibraryOptions } from '../rumLibrary';

const FLUSH_MS = 500;
const MAX_BATCH = 20;

export function startRumLibrary({ config, service, brand, beforeSend }: RumLibraryOptions): RumLibrary {
  const sampled = Math.random() * 100 < config.sessionSampleRate;
  const queue: RumEvent[] = [];
  let view = { name: '', url: window.location.href };
  let timer: ReturnType<typeof setTimeout> | undefined;

  const flush = () => {
    timer = undefined;
    const events = queue.splice(0, queue.length);
    if (events.length === 0) return;
    // Fire and forget: a slow or stalled intake never holds up the page.
    void fetch(`${config.site}/api/v2/rum`, {
      method: 'POST',
      body: JSON.stringify({ events }),
      headers: { 'Content-Type': 'text/plain;charset=UTF-8', 'X-Client-Token': config.clientToken },
      credentials: 'omit',
      keepalive: true,
    }).catch(() => undefined);
  };

  const send = (event: RumEvent, always = false) => {
    if (!sampled && !always) return;
    const cleaned = beforeSend({
      ...event,
      date: Date.now(),
      application: { id: config.applicationId },
      service,
      env: config.env,
      version: config.version,
      context: { brand },
      view: { url: view.url, referrer: document.referrer, name: view.name, ...(event.view ?? {}) },
    });
    if (!cleaned) return;
    queue.push(cleaned);
    if (queue.length >= MAX_BATCH) flush();
    else timer ??= setTimeout(flush, FLUSH_MS);
  };

  const errorEvent = (error: unknown, context: Record<string, unknown>): RumEvent => {
    const value = error instanceof Error ? error : new Error(String(error));
    return { type: 'error', error: { message: value.message, stack: value.stack }, context };
  };

  window.addEventListener('error', (event) => send(errorEvent(event.error ?? event.message, { source: 'window' }), true));
  window.addEventListener('unhandledrejection', (event) => send(errorEvent(event.reason, { source: 'promise' }), true));
  document.addEventListener(
    'click',
    (event) => {
      const target = event.target instanceof Element ? event.target.closest('button, a, [role="button"], [role="tab"], input') : null;
      if (target) send({ type: 'action', action: { type: 'click', target: { name: (target.textContent ?? '').trim().slice(0, 100) } } });
    },
    true,
  );

  return {
    startView(name, pathname) {
      view = { name, url: `${window.location.origin}${pathname}` };
      send({ type: 'view', view: { url: view.url, name } });
    },
    addError(error, context) {
      send(errorEvent(error, context), true);
    },
    addAction(name, context) {
      send({ type: 'action', action: { type: 'custom', target: { name } }, context });
    },
    startSessionReplay() {
      // The test library records no replays.
    },
    stopSessionReplay() {
      // Nothing to stop.
    },
  };
}
