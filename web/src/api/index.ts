export {
  requestEnvelope,
  requestOptionalEnvelope,
  streamEnvelopeJsonLines,
  envelopeHeaders,
  setEnvelopeTokenProvider,
  setEnvelopeWorkspaceProvider,
  apiEnvelopeSchema,
  pageInfoSchema,
  pageReplySchema,
  type ApiEnvelope,
  type PageInfo,
  type EnvelopeOptions,
  type EnvelopeRequestOptions,
} from './envelope';
export {
  dispatchApiOperation,
  dispatchApiStream,
  registerApiMocks,
  registerLazyApiMocks,
  setApiMockInstaller,
  installApiMockHandlers,
  ApiMockFailure,
  preloadApiMocks,
  hasApiMock,
  isApiMockEnabled,
  configureApiMockSwitch,
  setApiOperationMode,
  clearApiOperationMode,
  getApiOperationMode,
  resolvesToMock,
  withApiOperationMode,
  withRealOperations,
  type ApiOperationMode,
  type ApiOperationArgs,
  type ApiMockHandler,
} from './dispatcher';
export { fillPathTemplate, type PathParams, type PathParamNames } from './pathTemplate';
export { type CallOptions, type HttpMethod, type OperationInfo } from './defineOperation';
export * from './operations';
export * from './replies';
