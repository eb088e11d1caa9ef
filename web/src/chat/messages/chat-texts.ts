/**
 * Text keys of the chat namespace that the engine itself writes into messages. The engine never
 * holds the texts: callers pass the chat namespace's translator.
 */
export type ChatTranslate = (key: string, options?: Record<string, unknown>) => string;

export const CHAT_TEXT_KEYS = {
  failureParagraph: 'responses.failure.paragraph',
  cancelledParagraph: 'responses.cancelled.paragraph',
  stepsHeading: 'responses.codeMaster.stepsHeading',
  taskCompleted: 'workspaceCloseTaskCompleted',
  workspaceTitle: 'workspaceTitle',
  identityAgentName: 'identityAgentName',
  identityUserName: 'identityUserName',
  planRuntimeAction: {
    approve: 'planRuntimeAction.approve',
    reject: 'planRuntimeAction.reject',
    revise: 'planRuntimeAction.revise',
    interrupt: 'planRuntimeAction.interrupt',
  },
} as const;
