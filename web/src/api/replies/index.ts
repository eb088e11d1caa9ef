export { finiteNumber, jsonRecord, looseRecord, pageInfoReply, pageReply, recordReply, recordRows, text, type JsonRecord, type PageReply } from './records';
export { currentUserSchema, exchangeAuthTokenReply, type CurrentUser, type ExchangeAuthTokenReply } from './account';
export {
  approvalModeReply,
  cancelMessageReply,
  sendMessageReply,
  sessionDetailReply,
  uploadSessionAssetReply,
  type ApprovalModeReply,
  type SendMessageReply,
  type UploadSessionAssetReply,
} from './sessions';
