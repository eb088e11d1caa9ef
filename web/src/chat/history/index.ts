// Conversation history and the projection of a session's stream into messages.
export * from './fixture-conversation';
export * from './history-loader';
export * from './normalize-history-page';
export * from './order-conversation';
export * from './session-message-stream';
export * from './session-projection';
