import { DEMO_SESSION_ID } from '../helpers/approval-mode';
import { apiSessionMessageTransport, type SessionMessageTransport } from '../stream/api-transport';
import type { ActionMessageBody } from './action-messages';

/** Sends a user action (approval, plan answer) as a session message; approvals never toast. */
export function sendActionMessage(
  sessionUuid: string,
  action: ActionMessageBody,
  options: { signal?: AbortSignal; showErrorToast?: boolean } = {},
  transport: SessionMessageTransport = apiSessionMessageTransport,
): Promise<unknown> {
  const isApproval = action.metadata.approval_id !== undefined;
  return transport.send(sessionUuid.trim() || DEMO_SESSION_ID, action, {
    ...(options.signal ? { signal: options.signal } : {}),
    ...(isApproval ? { showErrorToast: false } : options.showErrorToast !== undefined ? { showErrorToast: options.showErrorToast } : {}),
  });
}

/** Stops a round: the cancel request of its request message, with the reason "user_cancelled". */
export function cancelChatRound(
  sessionUuid: string,
  requestMessageUuid: string,
  options: { signal?: AbortSignal } = {},
  transport: SessionMessageTransport = apiSessionMessageTransport,
): Promise<unknown> {
  return transport.cancel(sessionUuid.trim() || DEMO_SESSION_ID, requestMessageUuid, options);
}
