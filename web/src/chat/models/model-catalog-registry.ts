import { fetchAgentDetail, getAgentModelDescriptions } from '../../api';
import { AgentModelCatalogPoller, browserPollerEnvironment, type ModelCatalogFetchers, type PollerEnvironment } from './model-catalog-poller';

export interface CatalogScope {
  workspaceUuid: string;
  agentUuid: string;
  token: string;
}

type FetchersFor = (scope: CatalogScope) => ModelCatalogFetchers;

function apiFetchers(scope: CatalogScope): ModelCatalogFetchers {
  const options = { workspaceUuid: scope.workspaceUuid, authToken: scope.token, showErrorToast: false };
  return {
    loadAgent: (signal) => fetchAgentDetail({ agent_uuid: scope.agentUuid }, undefined, { ...options, signal }),
    loadDescriptions: (language, signal) =>
      getAgentModelDescriptions({ agent_uuid: scope.agentUuid }, undefined, { ...options, signal, headers: { 'Accept-Language': language } }),
  };
}

/** The shared pollers, one per (workspace, agent, token). */
export class ModelCatalogRegistry {
  readonly #pollers = new Map<string, AgentModelCatalogPoller>();
  readonly #disposals = new Map<string, unknown>();

  constructor(
    private readonly fetchersFor: FetchersFor = apiFetchers,
    private readonly env: PollerEnvironment = browserPollerEnvironment(),
  ) {}

  poller(scope: CatalogScope): AgentModelCatalogPoller {
    const key = JSON.stringify([scope.workspaceUuid, scope.agentUuid, scope.token]);
    const pending = this.#disposals.get(key);
    if (pending !== undefined) {
      this.env.clearTimeout(pending);
      this.#disposals.delete(key);
    }
    let poller = this.#pollers.get(key);
    if (!poller) {
      poller = new AgentModelCatalogPoller(this.fetchersFor(scope), this.env, (keepMs) => {
        if (keepMs <= 0) {
          this.#pollers.delete(key);
          return;
        }
        // A switch in progress outlives its view for a while, so a view that comes back continues it.
        this.#disposals.set(
          key,
          this.env.setTimeout(() => {
            this.#disposals.delete(key);
            this.#pollers.delete(key);
          }, keepMs),
        );
      });
      this.#pollers.set(key, poller);
    }
    return poller;
  }

  get size(): number {
    return this.#pollers.size;
  }
}

export const modelCatalogRegistry = new ModelCatalogRegistry();
