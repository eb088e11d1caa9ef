import { cancelSessionMessage, sendSessionMessage, streamSessionEvents, withRealOperations } from '../../api';
import type { SessionStreamTransport } from './transport';

/** The session stream through the operation catalogue, never diverted to a per-operation mock. */
export const apiSessionStreamTransport: SessionStreamTransport = {
  open: (sessionUuid, body, signal) =>
    withRealOperations(['streamSessionEvents'], () =>
      streamSessionEvents({ session_uuid: sessionUuid }, body, { signal, showErrorToast: false }),
    ),
};

export interface SessionMessageTransport {
  send(sessionUuid: string, body: unknown, options: { signal?: AbortSignal; showErrorToast?: boolean }): Promise<unknown>;
  cancel(sessionUuid: string, messageUuid: string, options?: { signal?: AbortSignal }): Promise<unknown>;
}

export const apiSessionMessageTransport: SessionMessageTransport = {
  send: (sessionUuid, body, { signal, showErrorToast }) =>
    withRealOperations(['sendSessionMessage'], () =>
      sendSessionMessage({ session_uuid: sessionUuid }, body, { signal, ...(showErrorToast === false ? { showErrorToast } : {}) }),
    ),
  cancel: (sessionUuid, messageUuid, options = {}) =>
    withRealOperations(['cancelSessionMessage'], () =>
      cancelSessionMessage({ session_uuid: sessionUuid, message_uuid: messageUuid }, { reason: 'user_cancelled' }, { signal: options.signal }),
    ),
};
