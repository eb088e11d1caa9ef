import type { A2aCall, ContentDocument, LlmRetryHistoryEntry, OutputAnswerState, PreSearchPlan, SubagentRun } from '../../../chat';
import { OutputPreview } from '../views/process/OutputPreview';
import { ProcessRoundsView } from '../views/process/ProcessRoundsView';
import { SubagentRuns } from '../views/process/SubagentRuns';

const source = (round: number) => ({ answerMessageUuid: 'answer-1', round, attempt: 0 });

const DOCUMENT: ContentDocument = {
  type: 'doc',
  nodes: [
    { type: 'tool_call', toolCallId: 'call-1', toolName: 'shell', title: 'List logs', command: 'ls /var/log', output: 'app.log\nsys.log', status: 'completed', outputSource: source(1), progressFeedback: 'Reading the log folder' },
    { type: 'tool_call', toolCallId: 'call-2', toolName: 'shell', title: 'Tail the app log', command: 'tail -n 20 /var/log/app.log', status: 'active', outputSource: source(2), commentary: 'The app log shows **timeouts**.' },
  ],
};

const PREVIEW: OutputAnswerState = {
  key: 'review:session:answer-1',
  senderId: 'agent:ops',
  answerMessageUuid: 'answer-1',
  replyToMessageUuid: 'request-1',
  rounds: [
    { round: 1, attempt: 0, sequence: 4, phase: 'commentary', content: 'Checking the logs first.', thinking: 'Which service failed?' },
    { round: 2, attempt: 0, sequence: 9, phase: 'pending', content: '', thinking: 'Timeouts point at the database.' },
  ],
  frozen: false,
  committed: false,
};

const PLANS: PreSearchPlan[] = [
  {
    eventUuid: 'plan-1', sessionUuid: 'session', authorId: 'agent:ops', messageUuid: 'm1', requestMessageUuid: 'request-1', toolCallId: 'call-0',
    objective: 'Find why checkout fails', evidence: [{ toolCallId: 'call-1', toolName: 'shell' }], constraints: ['Read only'],
    executionSteps: [{ toolName: 'shell', purpose: 'Read the logs' }], validation: [], stopConditions: ['A cause is found'],
  },
];

const RETRIES: LlmRetryHistoryEntry[] = [{ eventUuid: 'retry-1', replyRunId: 'run-1', createdAt: '2026-03-01T10:00:00Z', reason: 'llm_rate_limited', retryAttempt: 1, maxRetries: 3, state: 'recovered' }];

const SUBAGENTS: SubagentRun[] = [
  { id: 'sub-1', parentMessageUuid: 'm1', status: 'running', title: 'Database check', brief: 'Look at slow queries', progress: { id: 'p1', summary: 'Reading pg_stat_statements' } },
  { id: 'sub-2', parentMessageUuid: 'm1', status: 'failed', title: 'Cache check', error: 'Redis unreachable' },
];

const CALLS: A2aCall[] = [{ callId: 'a2a-1', sourceMessageUuid: 'm1', status: 'completed', target: 'billing-agent', targetDisplayName: 'Billing agent', summary: 'No billing errors in the last hour' }];

/** The process views of a working agent: rounds, a live preview, subagents and external calls. */
export function ProcessReview() {
  return (
    <>
      <section data-testid="review-process" className="chat-render-review__message">
        <ProcessRoundsView document={DOCUMENT} previews={[PREVIEW]} preSearchPlans={PLANS} retryHistory={RETRIES} isStreaming />
      </section>
      <section data-testid="review-preview" className="chat-render-review__message">
        <OutputPreview preview={PREVIEW} />
      </section>
      <section data-testid="review-subagents" className="chat-render-review__message">
        <SubagentRuns subagents={SUBAGENTS} plans={[]} calls={CALLS} />
      </section>
    </>
  );
}
