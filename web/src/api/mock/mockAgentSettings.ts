// Per-agent settings the in-page backend remembers for the page's lifetime: automatic updates,
// the collaboration export and the instant-messaging bindings.
import { ApiMockFailure, type ApiOperationArgs } from '../dispatcher';
import { mockIdentifier, mockTimestamp } from './adaptTemplate';
import { mockPageOf, mockPagingOf } from './mockReplies';

type Json = Record<string, unknown>;

function bodyOf(args: ApiOperationArgs): Json {
  const body = args.body;
  return typeof body === 'object' && body !== null && !Array.isArray(body) ? (body as Json) : {};
}

function agentOf(args: ApiOperationArgs): string {
  return String(args.pathParams.agent_uuid ?? '');
}

/** Automatic updates: each change raises the revision, and the agent applies it at once. */
export class MockAutoUpdateStore {
  #settings = new Map<string, { enabled: boolean; revision: number }>();

  read(args: ApiOperationArgs): Json {
    return this.#reply(this.#settings.get(agentOf(args)) ?? { enabled: true, revision: 1 });
  }

  write(args: ApiOperationArgs): Json {
    const agent = agentOf(args);
    const current = this.#settings.get(agent) ?? { enabled: true, revision: 1 };
    const enabled = bodyOf(args).enabled;
    const next = { enabled: typeof enabled === 'boolean' ? enabled : current.enabled, revision: current.revision + 1 };
    this.#settings.set(agent, next);
    return this.#reply(next);
  }

  #reply(setting: { enabled: boolean; revision: number }): Json {
    return { enabled: setting.enabled, revision: setting.revision, state: 'applied', applied_enabled: setting.enabled, applied_revision: setting.revision, error_code: null };
  }
}

/** Whether other agents may call this one, and how. */
export class MockCollaborationExportStore {
  #settings = new Map<string, Json>();

  read(args: ApiOperationArgs): Json {
    return { agent_uuid: agentOf(args), ...(this.#settings.get(agentOf(args)) ?? { enabled: false, description: '', visibility: 'workspace' }), updated_at: mockTimestamp(1) };
  }

  write(args: ApiOperationArgs): Json {
    const { enabled, description, visibility } = bodyOf(args);
    const current = this.#settings.get(agentOf(args)) ?? { enabled: false, description: '', visibility: 'workspace' };
    const next = {
      enabled: typeof enabled === 'boolean' ? enabled : current.enabled,
      description: typeof description === 'string' ? description : current.description,
      visibility: typeof visibility === 'string' ? visibility : current.visibility,
    };
    this.#settings.set(agentOf(args), next);
    return this.read(args);
  }
}

const SAMPLE_BINDINGS: readonly { platform: string; name: string; status: string }[] = [
  { platform: 'feishu', name: 'Ops Assistant', status: 'running' },
  { platform: 'dingtalk', name: 'On-call bot', status: 'running' },
  { platform: 'weixin', name: 'Release desk', status: 'stopped' },
  { platform: 'slack', name: 'sre-helper', status: 'running' },
];

/** Instant-messaging bindings per agent: a few samples on first sight, then what calls make of them. */
export class MockChannelBindingStore {
  #bindings = new Map<string, Json[]>();
  #made = 0;

  #rows(agent: string): Json[] {
    let rows = this.#bindings.get(agent);
    if (!rows) {
      rows = SAMPLE_BINDINGS.map((sample) => this.#binding(agent, sample.platform, { name: sample.name }, sample.status));
      this.#bindings.set(agent, rows);
    }
    return rows;
  }

  #binding(agent: string, platform: string, fields: Json, runtimeStatus = 'running'): Json {
    this.#made += 1;
    const number = this.#made;
    return {
      binding_uuid: mockIdentifier('binding', number),
      channel_uuid: mockIdentifier(`channel_${platform}`, number),
      agent_uuid: agent,
      platform,
      alias: '',
      name: '',
      mode: platform === 'slack' || platform === 'teams' ? 'webhook' : 'socket',
      enabled: true,
      chatterbox_enabled: false,
      chatterbox_rules: '',
      credentials: {},
      entry_policy: { group_at_bot_only: true, group_chat_enabled: true, private_chat_enabled: true },
      reply_policy: { send_final_only: true, send_thinking: false },
      session_policy: { conversation_scope: 'chat', permission_mode: 'default' },
      platform_config: {},
      status: { binding_status: 'active', channel_status: 'active', invalid: false },
      created_at: mockTimestamp(number),
      updated_at: mockTimestamp(number),
      ...fields,
      runtime: { account_uuid: mockIdentifier(`account_${platform}`, number), runtime_status: runtimeStatus, status: 'active', workspace_uuid: 'ws_mock_001' },
    };
  }

  list(args: ApiOperationArgs) {
    return mockPageOf(this.#rows(agentOf(args)), mockPagingOf(args.query, { pageSize: 100 }));
  }

  create(args: ApiOperationArgs): Json {
    const body = bodyOf(args);
    const platform = typeof body.platform === 'string' && body.platform !== '' ? body.platform : 'feishu';
    const { binding_uuid: _b, channel_uuid: _c, runtime: _r, ...fields } = body;
    const row = this.#binding(agentOf(args), platform, fields);
    this.#rows(agentOf(args)).push(row);
    return { integration: row, binding_uuid: row.binding_uuid, channel_uuid: row.channel_uuid };
  }

  update(args: ApiOperationArgs): Json {
    const row = this.#find(args);
    const { binding_uuid: _b, channel_uuid: _c, agent_uuid: _a, runtime: _r, ...changes } = bodyOf(args);
    Object.assign(row, changes, { updated_at: new Date().toISOString() });
    return row;
  }

  remove(args: ApiOperationArgs): null {
    const rows = this.#rows(agentOf(args));
    const row = this.#find(args);
    rows.splice(rows.indexOf(row), 1);
    return null;
  }

  /** Starts or stops the account behind a binding. */
  setRuntime(args: ApiOperationArgs, runtimeStatus: 'running' | 'stopped'): Json {
    const account = String(args.pathParams.account_uuid ?? '');
    const row = this.#rows(agentOf(args)).find((candidate) => (candidate.runtime as Json | undefined)?.account_uuid === account);
    if (!row) throw new ApiMockFailure(404, 'not_found', 'account not found');
    row.runtime = { ...(row.runtime as Json), runtime_status: runtimeStatus };
    return { account: { account_uuid: account, runtime_status: runtimeStatus, status: 'active', state: { stream_connection_state: runtimeStatus === 'running' ? 'connected' : '' } } };
  }

  #find(args: ApiOperationArgs): Json {
    const binding = String(args.pathParams.binding_uuid ?? '');
    const row = this.#rows(agentOf(args)).find((candidate) => candidate.binding_uuid === binding);
    if (!row) throw new ApiMockFailure(404, 'not_found', 'binding not found');
    return row;
  }
}
