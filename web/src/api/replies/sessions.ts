// Replies of the session operations the conversation engine reads. The engine's own readers
// take each field further; here every reply is at least the shape they expect.
import '../../http/schemaPolicy';
import { z } from 'zod';

import { jsonRecord, looseRecord, recordReply, recordRows, text } from './records';

/** A session record (GET /api/v1/sessions/{session_uuid}). */
export const sessionDetailReply = recordReply;

/** PUT …/approval-mode answers the mode now in force. */
export const approvalModeReply = looseRecord({ approval_mode: text }).catch({});
export type ApprovalModeReply = z.infer<typeof approvalModeReply>;

/** POST …/messages: the accepted request message, its server time and its first reply runs. */
export const sendMessageReply = looseRecord({ message_uuid: text, server_time: z.unknown().optional(), reply_runs: recordRows }).catch({});
export type SendMessageReply = z.infer<typeof sendMessageReply>;

/** POST …/messages/{message_uuid}/cancel: nothing the client reads beyond success. */
export const cancelMessageReply = recordReply;

/** POST …/assets: the stored attachment, with or without the envelope around it. */
export const uploadSessionAssetReply = looseRecord({ attachment: jsonRecord.optional().catch(undefined) }).catch({});
export type UploadSessionAssetReply = z.infer<typeof uploadSessionAssetReply>;
