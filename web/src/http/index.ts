export {
  httpClient,
  sendHttpRequest,
  resolveRequestUrl,
  stream,
  streamText,
  streamJsonLines,
  REQUEST_TIMEOUT_MS,
  STREAM_TIMEOUT_MS,
  type HttpRequestOptions,
  type HttpMethodOptions,
  type ResponseType,
} from './httpClient';
export {
  HttpError,
  AUTH_EXPIRED_CODES,
  isHttpError,
  isAuthExpiredError,
  isAuthExpiredCode,
  parseRetryAfterSeconds,
  type HttpErrorKind,
  type HttpErrorTranslationKey,
} from './HttpError';
export { makeHttpError, type HttpFailure } from './makeHttpError';
export { messageWithCode, errorMetaLine, type MessageWithCodeOptions } from './errorText';
export {
  setErrorNotifier,
  setAuthExpiredNotifier,
  setAcceptLanguageProvider,
  notifyHttpError,
  type HttpErrorEvent,
  type HttpErrorSink,
  type AcceptLanguageProvider,
} from './sinks';
export { configureHttpClient, type HttpClientSettings } from './settings';
export { buildRequestUrl, isAbsoluteUrl, type QueryParams, type QueryValue } from './url';
export { JsonLinesSplitter } from './jsonLines';
export type { JsonLinesStream } from './jsonLinesStream';
export { HttpFacilityUnavailableError } from './transport';
export type { HeadersInput } from './requestBody';
export type { UploadProgress, UploadProgressListener } from './uploadProgress';
export { errorGuidanceFor, ERROR_GUIDANCE, type ErrorGuidance } from './errorGuidance';
export { composeHttpErrorToast, type HttpErrorToastContent, type Translate } from './errorToast';
