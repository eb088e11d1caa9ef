export const AGENT_OUTPUT_STREAM_SCHEMA = 'agent-output-stream@1';

export type OutputPhase = 'pending' | 'commentary' | 'final_answer';
export type OutputRoundEnd = 'reset' | 'canceled';

export interface OutputRound {
  readonly round: number;
  readonly attempt: number;
  /** Last `stream_seq` applied in this attempt. */
  readonly sequence: number;
  readonly phase: OutputPhase;
  readonly content: string;
  readonly thinking: string;
  readonly ended?: OutputRoundEnd;
  readonly contentOwnedByTool?: boolean;
}

export interface OutputAnswerState {
  /** Workspace, session and answer key: a stable identity for the views. */
  readonly key: string;
  readonly senderId: string;
  readonly answerMessageUuid: string;
  readonly replyToMessageUuid: string;
  readonly replyRunId?: string;
  readonly rounds: readonly OutputRound[];
  readonly frozen: boolean;
  readonly committed: boolean;
  readonly formalMessageUuid?: string;
}

export class OutputSequenceGapError extends Error {
  constructor(
    readonly expected: number,
    readonly received: number,
  ) {
    super(`output sequence gap: expected ${expected}, received ${received}`);
    this.name = 'OutputSequenceGapError';
  }
}

export function withoutAgentPrefix(senderId: string): string {
  return senderId.startsWith('agent:') ? senderId.slice('agent:'.length) : senderId;
}

/** Author and message joined by NUL: the identity of an answer or of a request. */
export function outputKey(senderId: string, messageUuid: string): string {
  return `${withoutAgentPrefix(senderId)}\u0000${messageUuid}`;
}
