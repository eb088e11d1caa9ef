import { isAbortError } from '../events/round-waiting';
import { readModelCatalog, readModelDescriptions, type ModelCatalog, type ModelDescriptionsReply } from './model-catalog';

export interface ModelCatalogSnapshot {
  ready: boolean;
  failed: boolean;
  config?: ModelCatalog;
  descriptions: Record<string, ModelDescriptionsReply>;
}

export interface ModelCatalogFetchers {
  loadAgent(signal: AbortSignal): Promise<unknown>;
  loadDescriptions(language: string, signal: AbortSignal): Promise<unknown>;
}

/** What the poller reads of its surroundings; tests hand in their own. */
export interface PollerEnvironment {
  now(): number;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  isVisible(): boolean;
  isOnline(): boolean;
  listen(onChange: () => void): () => void;
}

export interface PollerSubscription {
  refresh(): void;
  trackChange(source: string, revision: string | number): void;
  unsubscribe(): void;
}

export const CATALOG_FAST_DELAY_MS = 10_000;
export const CATALOG_SLOW_DELAY_MS = 60_000;
export const CATALOG_EMPTY_WINDOW_MS = 300_000;
export const CATALOG_TRANSITION_MS = 300_000;
export const DESCRIPTION_RETRY_MS = 1_000;
export const DESCRIPTION_MAX_ATTEMPTS = 30;

interface Subscriber {
  language: string;
  notify: (snapshot: ModelCatalogSnapshot) => void;
}

interface LanguageState {
  key?: string;
  attempts: number;
  controller?: AbortController;
  timer?: unknown;
}

interface Transition {
  source: string;
  canSettle: boolean;
  until: number;
}

export function browserPollerEnvironment(): PollerEnvironment {
  return {
    now: () => Date.now(),
    setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
    clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
    isVisible: () => typeof document === 'undefined' || document.visibilityState !== 'hidden',
    isOnline: () => typeof navigator === 'undefined' || navigator.onLine !== false,
    listen(onChange) {
      if (typeof window === 'undefined') return () => undefined;
      document.addEventListener('visibilitychange', onChange);
      window.addEventListener('online', onChange);
      window.addEventListener('offline', onChange);
      return () => {
        document.removeEventListener('visibilitychange', onChange);
        window.removeEventListener('online', onChange);
        window.removeEventListener('offline', onChange);
      };
    },
  };
}

/**
 * One self-pacing catalogue poller of an agent, shared by every selector of that agent: one
 * catalogue request per interval however many views show it, none while hidden or offline.
 */
export class AgentModelCatalogPoller {
  #snapshot: ModelCatalogSnapshot = { ready: false, failed: false, descriptions: {} };
  #snapshotText = JSON.stringify(this.#snapshot);
  readonly #subscribers = new Set<Subscriber>();
  readonly #languages = new Map<string, LanguageState>();
  #failures = 0;
  #emptySince: number | undefined;
  #transition: Transition | undefined;
  #trackedRevisions = new Set<string>();
  #loading: AbortController | undefined;
  #timer: unknown;
  #stopListening: (() => void) | undefined;
  #active = false;

  constructor(
    private readonly fetchers: ModelCatalogFetchers,
    private readonly env: PollerEnvironment = browserPollerEnvironment(),
    /** Called when the last subscriber leaves, with how long a running transition may still wait. */
    private readonly onIdle: (keepMs: number) => void = () => undefined,
  ) {}

  get snapshot(): ModelCatalogSnapshot {
    return this.#snapshot;
  }

  subscribe(input: { language: string; notify: (snapshot: ModelCatalogSnapshot) => void }): PollerSubscription {
    const subscriber: Subscriber = { language: input.language, notify: input.notify };
    const first = this.#subscribers.size === 0;
    this.#subscribers.add(subscriber);
    subscriber.notify(this.#snapshot);
    if (first) {
      this.#stopListening = this.env.listen(() => this.#onEnvironmentChange());
      this.#resume();
    } else {
      this.#refreshDescriptions(false);
    }
    return {
      refresh: () => this.refresh(),
      trackChange: (source, revision) => this.trackChange(source, revision),
      unsubscribe: () => this.#unsubscribe(subscriber),
    };
  }

  refresh(): void {
    if (!this.#active) return;
    this.#load();
    this.#refreshDescriptions(true);
  }

  trackChange(source: string, revision: string | number): void {
    const key = String(revision);
    if (this.#trackedRevisions.has(key)) return;
    this.#trackedRevisions.add(key);
    const config = this.#snapshot.config;
    this.#transition = { source, canSettle: config !== undefined && config.source !== source, until: this.env.now() + CATALOG_TRANSITION_MS };
    this.refresh();
  }

  #unsubscribe(subscriber: Subscriber): void {
    if (!this.#subscribers.delete(subscriber)) return;
    if (![...this.#subscribers].some((other) => other.language === subscriber.language)) this.#forgetLanguage(subscriber.language);
    if (this.#subscribers.size > 0) return;
    this.#pause();
    this.#stopListening?.();
    this.#stopListening = undefined;
    this.onIdle(this.#transitionRunning() ? CATALOG_TRANSITION_MS : 0);
  }

  #transitionRunning(): boolean {
    if (this.#transition && this.env.now() >= this.#transition.until) this.#transition = undefined;
    return this.#transition !== undefined;
  }

  #canRun(): boolean {
    return this.#subscribers.size > 0 && this.env.isVisible() && this.env.isOnline();
  }

  #onEnvironmentChange(): void {
    if (this.#canRun()) this.#resume();
    else this.#pause();
  }

  #resume(): void {
    if (!this.#canRun()) return;
    this.#active = true;
    this.#load();
    this.#refreshDescriptions(false);
  }

  #pause(): void {
    this.#active = false;
    this.env.clearTimeout(this.#timer);
    this.#timer = undefined;
    this.#loading?.abort();
    this.#loading = undefined;
    for (const state of this.#languages.values()) {
      if (state.controller || state.timer !== undefined) {
        state.controller?.abort();
        this.env.clearTimeout(state.timer);
        state.controller = undefined;
        state.timer = undefined;
        state.attempts = 0;
      }
    }
  }

  #load(): void {
    if (this.#loading) return;
    this.env.clearTimeout(this.#timer);
    this.#timer = undefined;
    const controller = new AbortController();
    this.#loading = controller;
    this.fetchers.loadAgent(controller.signal).then(
      (reply) => {
        if (this.#loading !== controller) return;
        this.#loading = undefined;
        const config = readModelCatalog(reply);
        this.#failures = 0;
        if (config.models.length === 0) this.#emptySince ??= this.env.now();
        else this.#emptySince = undefined;
        const transition = this.#transition;
        if (transition?.canSettle && config.source === transition.source && config.models.length > 0) this.#transition = undefined;
        else if (transition && !transition.canSettle && config.source !== transition.source) transition.canSettle = true;
        this.#publish({ ...this.#snapshot, config, ready: true, failed: false });
        this.#refreshDescriptions(false);
        this.#schedule();
      },
      (error: unknown) => {
        if (this.#loading !== controller) return;
        this.#loading = undefined;
        if (isAbortError(error) || controller.signal.aborted) return;
        this.#failures += 1;
        this.#publish({ ...this.#snapshot, ready: this.#snapshot.config !== undefined, failed: true });
        this.#schedule();
      },
    );
  }

  /** Fast while the catalogue is switching or newly empty, then once a minute; failures back off. */
  nextDelayMs(): number {
    const emptyRecently = this.#emptySince !== undefined && this.env.now() - this.#emptySince < CATALOG_EMPTY_WINDOW_MS;
    const base = this.#transitionRunning() || emptyRecently ? CATALOG_FAST_DELAY_MS : CATALOG_SLOW_DELAY_MS;
    return Math.min(CATALOG_SLOW_DELAY_MS, base * 2 ** Math.min(this.#failures, 3));
  }

  #schedule(): void {
    if (!this.#active || this.#loading) return;
    this.env.clearTimeout(this.#timer);
    this.#timer = this.env.setTimeout(() => {
      this.#timer = undefined;
      if (this.#active) this.#load();
    }, this.nextDelayMs());
  }

  #publish(next: ModelCatalogSnapshot): void {
    const text = JSON.stringify(next);
    if (text === this.#snapshotText) return;
    this.#snapshot = next;
    this.#snapshotText = text;
    for (const subscriber of [...this.#subscribers]) subscriber.notify(next);
  }

  #forgetLanguage(language: string): void {
    const state = this.#languages.get(language);
    state?.controller?.abort();
    this.env.clearTimeout(state?.timer);
    this.#languages.delete(language);
    if (this.#snapshot.descriptions[language]) {
      const descriptions = { ...this.#snapshot.descriptions };
      delete descriptions[language];
      this.#publish({ ...this.#snapshot, descriptions });
    }
  }

  #refreshDescriptions(forced: boolean): void {
    if (!this.#active) return;
    const config = this.#snapshot.config;
    if (!config?.tornel_release_version) {
      for (const language of [...this.#languages.keys()]) this.#forgetLanguage(language);
      return;
    }
    const key = JSON.stringify([config.tornel_release_version, config.generation ?? null]);
    for (const language of new Set([...this.#subscribers].map((subscriber) => subscriber.language))) {
      let state = this.#languages.get(language);
      if (!state) {
        state = { attempts: 0 };
        this.#languages.set(language, state);
      }
      if (state.key !== key) {
        state.controller?.abort();
        this.env.clearTimeout(state.timer);
        state.controller = undefined;
        state.timer = undefined;
        state.attempts = 0;
        state.key = key;
      } else if (forced && !state.controller && state.timer === undefined) {
        state.attempts = 0;
      }
      if (!state.controller && state.timer === undefined && state.attempts === 0) this.#loadDescriptions(language, state);
    }
  }

  #loadDescriptions(language: string, state: LanguageState): void {
    const controller = new AbortController();
    state.controller = controller;
    state.attempts += 1;
    this.fetchers.loadDescriptions(language, controller.signal).then(
      (reply) => {
        if (state.controller !== controller) return;
        state.controller = undefined;
        const descriptions = readModelDescriptions(reply);
        this.#publish({ ...this.#snapshot, descriptions: { ...this.#snapshot.descriptions, [language]: descriptions } });
        if (descriptions.state === 'pending' && state.attempts < DESCRIPTION_MAX_ATTEMPTS && this.#active) {
          state.timer = this.env.setTimeout(() => {
            state.timer = undefined;
            if (this.#active && this.#languages.get(language) === state) this.#loadDescriptions(language, state);
          }, DESCRIPTION_RETRY_MS);
        }
      },
      () => {
        if (state.controller !== controller) return;
        state.controller = undefined;
        state.attempts = 0;
      },
    );
  }
}
