// Chat sessions, messages, shares and task context.
import { defineFileOperation, defineJsonLinesOperation, defineOperation } from '../defineOperation';
import { approvalModeReply, cancelMessageReply, pageReply, sendMessageReply, sessionDetailReply, uploadSessionAssetReply } from '../replies';

export const fetchSessionList = defineOperation({ id: 'fetchSessionList', method: 'GET', path: '/api/v1/sessions' });
export const createSession = defineOperation({ id: 'createSession', method: 'POST', path: '/api/v1/sessions' });
export const postSessionsSummary = defineOperation({ id: 'postSessionsSummary', method: 'POST', path: '/api/v1/sessions/summary' });
export const fetchSessionDetail = defineOperation({ id: 'fetchSessionDetail', method: 'GET', path: '/api/v1/sessions/{session_uuid}', content: sessionDetailReply });
export const updateSession = defineOperation({ id: 'updateSession', method: 'PUT', path: '/api/v1/sessions/{session_uuid}' });
export const deleteSession = defineOperation({ id: 'deleteSession', method: 'DELETE', path: '/api/v1/sessions/{session_uuid}' });
export const updateSessionStatus = defineOperation({ id: 'updateSessionStatus', method: 'PUT', path: '/api/v1/sessions/{session_uuid}/status' });

/** Not dispatched; the chat reads this id's mode to decide whether to send the change at all. */
export const SESSION_MODEL_OPERATION_ID = 'putSessionsBySessionUuidModel';
export const putSessionModel = defineOperation({ id: null, method: 'PUT', path: '/api/v1/sessions/{session_uuid}/model' });

export const putSessionsBySessionUuidApprovalMode = defineOperation({ id: 'putSessionsBySessionUuidApprovalMode', method: 'PUT', path: '/api/v1/sessions/{session_uuid}/approval-mode', content: approvalModeReply });
export const getSessionsBySessionUuidBootstrap = defineOperation({ id: 'getSessionsBySessionUuidBootstrap', method: 'GET', path: '/api/v1/sessions/{session_uuid}/bootstrap' });
export const fetchSessionMessages = defineOperation({ id: 'fetchSessionMessages', method: 'GET', path: '/api/v1/sessions/{session_uuid}/messages' });
export const sendSessionMessage = defineOperation({ id: 'sendSessionMessage', method: 'POST', path: '/api/v1/sessions/{session_uuid}/messages', content: sendMessageReply });
export const cancelSessionMessage = defineOperation({ id: 'cancelSessionMessage', method: 'POST', path: '/api/v1/sessions/{session_uuid}/messages/{message_uuid}/cancel', content: cancelMessageReply });
export const streamSessionEvents = defineJsonLinesOperation({ id: 'streamSessionEvents', method: 'POST', path: '/api/v1/sessions/{session_uuid}/stream' });
export const getSessionsBySessionUuidReplyRunsByReplyRunIdEvents = defineOperation({ id: 'getSessionsBySessionUuidReplyRunsByReplyRunIdEvents', method: 'GET', path: '/api/v1/sessions/{session_uuid}/reply-runs/{reply_run_id}/events' });
export const getSessionsBySessionUuidReadState = defineOperation({ id: 'getSessionsBySessionUuidReadState', method: 'GET', path: '/api/v1/sessions/{session_uuid}/read_state' });
export const postSessionsBySessionUuidRead = defineOperation({ id: 'postSessionsBySessionUuidRead', method: 'POST', path: '/api/v1/sessions/{session_uuid}/read' });
export const getSessionsBySessionUuidAttachments = defineOperation({ id: 'getSessionsBySessionUuidAttachments', method: 'GET', path: '/api/v1/sessions/{session_uuid}/attachments', content: pageReply });
/** Multipart upload: pass a FormData body. */
export const uploadSessionAsset = defineOperation({ id: null, method: 'POST', path: '/api/v1/sessions/{session_uuid}/assets', optionalEnvelope: true, content: uploadSessionAssetReply });
export const downloadSessionAttachment = defineFileOperation({ id: null, method: 'GET', path: '/api/v1/sessions/{session_uuid}/attachments/{asset_uuid}/download' });
export const getSessionCredentials = defineOperation({ id: null, method: 'GET', path: '/api/v1/sessions/{session_uuid}/credentials' });
export const putSessionCredentials = defineOperation({ id: null, method: 'PUT', path: '/api/v1/sessions/{session_uuid}/credentials' });
export const deleteSessionCredentials = defineOperation({ id: null, method: 'DELETE', path: '/api/v1/sessions/{session_uuid}/credentials' });
export const createSessionShare = defineOperation({ id: null, method: 'POST', path: '/api/v1/sessions/{session_uuid}/shares' });

/** Shared-session reads carry "X-Session-Share-Token" and no cookies: pass both in the options. */
export const getCurrentSessionShare = defineOperation({ id: null, method: 'GET', path: '/api/v1/session-shares/current' });
export const getCurrentSessionShareMessages = defineOperation({ id: null, method: 'GET', path: '/api/v1/session-shares/current/messages' });
export const downloadCurrentSessionShareAttachment = defineFileOperation({ id: null, method: 'GET', path: '/api/v1/session-shares/current/attachments/{asset_uuid}' });

export const getLantrelTask = defineOperation({ id: 'getLantrelTask', method: 'GET', path: '/api/v1/lantrel/tasks/{task_uuid}' });
export const getLantrelTaskContext = defineOperation({ id: 'getLantrelTaskContext', method: 'GET', path: '/api/v1/lantrel/tasks/{task_uuid}/context' });
