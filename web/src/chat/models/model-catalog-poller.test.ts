import { describe, expect, it } from 'vitest';

import { modelIntelligenceOptions, isReasoningSelectionInvalid, readModelCatalog } from './model-catalog';
import { AgentModelCatalogPoller, type PollerEnvironment } from './model-catalog-poller';
import { ModelCatalogRegistry } from './model-catalog-registry';

/** A clock and timer queue the test advances by hand. */
function fakeEnvironment() {
  let now = 0;
  let visible = true;
  let online = true;
  const timers = new Map<number, { at: number; run: () => void }>();
  const listeners = new Set<() => void>();
  let next = 1;
  const env: PollerEnvironment = {
    now: () => now,
    setTimeout(run, ms) {
      const id = next++;
      timers.set(id, { at: now + ms, run });
      return id;
    },
    clearTimeout(handle) {
      timers.delete(handle as number);
    },
    isVisible: () => visible,
    isOnline: () => online,
    listen(onChange) {
      listeners.add(onChange);
      return () => listeners.delete(onChange);
    },
  };
  return {
    env,
    /** Runs the earliest timer, returning how long it waited. */
    async fireNext(): Promise<number> {
      const [id, timer] = [...timers.entries()].sort((a, b) => a[1].at - b[1].at)[0] ?? [];
      if (id === undefined || !timer) throw new Error('no timer');
      const waited = timer.at - now;
      now = timer.at;
      timers.delete(id);
      timer.run();
      await flush();
      return waited;
    },
    pendingTimers: () => timers.size,
    setVisible(value: boolean) {
      visible = value;
      listeners.forEach((listener) => listener());
    },
    setOnline(value: boolean) {
      online = value;
      listeners.forEach((listener) => listener());
    },
  };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

const catalog = (models: unknown[], extra: Record<string, unknown> = {}) => ({ model_config: { source: 'vorn', tornel_release_version: 'r1', generation: 1, models, ...extra } });
const MODEL = { id: 'm-1', name: 'One', provider_id: 'p', provider_name: 'Prov' };

function fetchers(reply: () => Promise<unknown>, descriptions: (language: string) => Promise<unknown> = async () => ({ model_config: {} })) {
  const calls = { agent: 0, descriptions: [] as string[] };
  return {
    calls,
    fetchers: {
      loadAgent: () => {
        calls.agent += 1;
        return reply();
      },
      loadDescriptions: (language: string) => {
        calls.descriptions.push(language);
        return descriptions(language);
      },
    },
  };
}

describe('AgentModelCatalogPoller', () => {
  it.each([
    { name: 'steady catalogue', transition: false, failing: false, waits: [60_000, 60_000, 60_000] },
    { name: 'failures outside a transition', transition: false, failing: true, waits: [60_000, 60_000, 60_000] },
    { name: 'failures during a transition back off', transition: true, failing: true, waits: [20_000, 40_000, 60_000] },
  ])('paces loads: $name', async ({ transition, failing, waits }) => {
    const clock = fakeEnvironment();
    const { fetchers: f } = fetchers(() => (failing ? Promise.reject(new Error('down')) : Promise.resolve(catalog([MODEL]))));
    const poller = new AgentModelCatalogPoller(f, clock.env);
    const subscription = poller.subscribe({ language: 'en', notify: () => undefined });
    if (transition) subscription.trackChange('byok', 1);
    await flush();
    const seen: number[] = [];
    for (let index = 0; index < waits.length; index += 1) {
      // Description retries share the queue; only the catalogue waits are measured here.
      seen.push(await clock.fireNext());
    }
    expect(seen).toEqual(waits);
  });

  it('shares one catalogue request between languages and asks descriptions once per language', async () => {
    const clock = fakeEnvironment();
    const { fetchers: f, calls } = fetchers(async () => catalog([MODEL]));
    const registry = new ModelCatalogRegistry(() => f, clock.env);
    const scope = { workspaceUuid: 'w', agentUuid: 'a', token: 't' };
    registry.poller(scope).subscribe({ language: 'en', notify: () => undefined });
    registry.poller(scope).subscribe({ language: 'zh', notify: () => undefined });
    await flush();
    expect(calls.agent).toBe(1);
    expect([...calls.descriptions].sort()).toEqual(['en', 'zh']);
  });

  it('asks a pending description again every second, 30 times at most', async () => {
    const clock = fakeEnvironment();
    const { fetchers: f, calls } = fetchers(async () => catalog([MODEL]), async () => ({ state: 'pending', model_config: { tornel_release_version: 'r1', generation: 1, models: [] } }));
    const poller = new AgentModelCatalogPoller(f, clock.env);
    poller.subscribe({ language: 'en', notify: () => undefined });
    await flush();
    for (let index = 0; index < 40; index += 1) {
      const waited = await clock.fireNext();
      if (waited !== 1_000) break;
    }
    expect(calls.descriptions).toHaveLength(30);
  });

  it('makes no request while hidden and loads at once when shown again', async () => {
    const clock = fakeEnvironment();
    const { fetchers: f, calls } = fetchers(async () => catalog([MODEL]));
    const poller = new AgentModelCatalogPoller(f, clock.env);
    clock.setVisible(false);
    poller.subscribe({ language: 'en', notify: () => undefined });
    await flush();
    expect(calls.agent).toBe(0);
    expect(clock.pendingTimers()).toBe(0);
    clock.setVisible(true);
    await flush();
    expect(calls.agent).toBe(1);
    clock.setOnline(false);
    expect(clock.pendingTimers()).toBe(0);
  });

  it('forgets the poller when its last view leaves', async () => {
    const clock = fakeEnvironment();
    const { fetchers: f } = fetchers(async () => catalog([MODEL]));
    const registry = new ModelCatalogRegistry(() => f, clock.env);
    const subscription = registry.poller({ workspaceUuid: 'w', agentUuid: 'a', token: 't' }).subscribe({ language: 'en', notify: () => undefined });
    await flush();
    subscription.unsubscribe();
    expect(registry.size).toBe(0);
  });
});

describe('catalogue reading', () => {
  const translate = (key: string) => key;
  it.each([
    { name: 'no model_config', reply: {}, models: 0, source: 'vorn' },
    { name: 'non-image logo dropped', reply: catalog([{ ...MODEL, logo: 'https://x/logo.png' }]), models: 1, source: 'vorn' },
    { name: 'entries without id dropped', reply: catalog([{ name: 'x' }, 7, null]), models: 0, source: 'vorn' },
  ])('$name', ({ reply, models, source }) => {
    const read = readModelCatalog(reply);
    expect(read.models).toHaveLength(models);
    expect(read.source).toBe(source);
    expect(read.models.every((entry) => entry.logo === undefined)).toBe(true);
  });

  it('offers four tiers and skips provider-less tier ids', () => {
    const options = modelIntelligenceOptions(translate, readModelCatalog(catalog([{ id: 'auto:fast' }, MODEL, MODEL, { id: 'gpt-x' }])).models);
    expect(options.map((option) => option.value)).toEqual(['auto', 'fast', 'standard', 'pro', 'model:m-1', 'model:gpt-x']);
    expect(options[4]?.label).toBe('Prov / One');
  });

  const reasoningModel = { id: 'r', reasoning: { supports_enable: true, supports_disable: false, effort: { status: 'available', levels: ['low', 'high'] } } };
  it.each([
    { config: { model: 'r', reasoning: { effort: 'high' } }, invalid: false },
    { config: { model: 'r', reasoning: { effort: 'max' } }, invalid: true },
    { config: { model: 'r', reasoning: { enabled: false } }, invalid: true },
    { config: { model: 'plain', reasoning: { enabled: true } }, invalid: true },
    { config: { model: 'unknown', reasoning: { enabled: true } }, invalid: false },
    { config: { model: 'r' }, invalid: false },
  ])('reasoning choice $config.model $config.reasoning is invalid: $invalid', ({ config, invalid }) => {
    const models = readModelCatalog(catalog([reasoningModel, { id: 'plain' }])).models;
    expect(isReasoningSelectionInvalid(config, models)).toBe(invalid);
  });
});
