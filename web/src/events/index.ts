export { subscribeUserEvents, resetUserEventHub, userEventHubState, type UserEventSubscriptionInput } from './userEventHub';
export {
  toUserEvent,
  readSessionUpdated,
  readSessionUnreadChanged,
  readAgentResourceStatusChanged,
  type UserEvent,
  type SessionUpdated,
  type SessionUnreadChanged,
  type AgentResourceStatusChanged,
} from './userEvent';
export { ReconnectingStreamRunner, type ReconnectingStreamOptions } from './ReconnectingStreamRunner';
