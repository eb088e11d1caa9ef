// The conversation engine: plain TypeScript, no React. Chat views subscribe to it.
export * from './events/event-types';
export * from './events/read';
export * from './events/session-stream-event';
export * from './events/round-waiting';
export * from './events/plan-interaction-echo';
export { CHAT_CACHE_LIMIT, FencedSet, InsertionBoundedMap, LruMap } from './events/bounded';
export * from './reply-runs/reply-run';
export * from './projection/output-types';
export * from './projection/agent-output-projection';
export * from './projection/projection-cache';
export * from './messages/content-document';
export * from './messages/chat-message';
export * from './messages/chat-texts';
export * from './messages/client-id';
export * from './messages/author-profile';
export * from './messages/mentions';
export * from './messages/wire-text';
export * from './messages/read-content-document';
export * from './messages/image-placeholders';
export * from './messages/normalize-message';
export * from './messages/message-factories';
export * from './messages/formal-binding';
export * from './helpers/approval-mode';
export * from './helpers/attachments';
export * from './helpers/model-intelligence';
export * from './helpers/participants';
export * from './helpers/mention-trigger';
export * from './helpers/session-detail';
export * from './helpers/session-api';
export * from './helpers/available-agents';
export * from './tools/agent-config';
export * from './tools/tool-call';
export * from './tools/tool-call-node';
export * from './tools/reasoning-builder';
export * from './tools/reasoning-builders';
export * from './notices/runtime-notice-types';
export * from './notices/runtime-notices';
export * from './notices/llm-retries';
export * from './notices/runtime-result';
export * from './notices/subagents';
export * from './structured/render-spec';
export * from './structured/canvas';
export * from './structured/flatten-render-nodes';
export * from './structured/a2a-calls';
export * from './structured/pre-search';
export * from './structured/plan-events';
export * from './structured/task-insights';
export * from './structured/message-list-outputs';
export * from './stream/transport';
export * from './stream/api-transport';
export * from './stream/session-streams-config';
export {
  SessionStreamController,
  SessionStreamFailedError,
  disconnectSessionStream,
  getSessionRuntimeNotices,
  getSessionStreamController,
  getSessionStreamCursor,
  rememberedSessionSequence,
  seedSessionStreamSequence,
  setSessionStreamCursor,
  subscribeSessionStream,
} from './stream/session-stream-controller';
export { StreamSubscription } from './stream/subscription';
export * from './round/chat-send-payload';
export * from './round/send-body';
export * from './round/action-messages';
export * from './round/round-operations';
export * from './round/run-chat-round';
export * from './round/session-messages';
export * from './models/model-catalog';
export * from './models/model-catalog-poller';
export * from './models/model-catalog-registry';
export * from './plans';
