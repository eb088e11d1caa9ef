import { memo, useMemo, useState } from 'react';

import type { ContentDocument, LlmRetryHistoryEntry, OutputAnswerState, PreSearchPlan } from '../../../../chat';
import { useTranslation } from '../../../../i18n';
import { layoutProcessRounds, visibleRounds, type ProcessRound } from '../../model/process-rounds';
import { ContentDocumentView } from '../document/ContentDocumentView';
import { ThinkingBlock } from '../document/ThinkingBlock';
import { PreSearchCard } from './PreSearchCard';

import './process.css';

const REASON_KEYS: Readonly<Record<string, string>> = {
  llm_call_failed: 'llmRetry.reason.llmCallFailed',
  llm_network_error: 'llmRetry.reason.llmNetworkError',
  llm_rate_limited: 'llmRetry.reason.llmRateLimited',
  llm_timeout: 'llmRetry.reason.llmTimeout',
  llm_upstream_error: 'llmRetry.reason.llmUpstreamError',
};

export interface ProcessRoundsViewProps {
  document: ContentDocument;
  previews: readonly OutputAnswerState[];
  preSearchPlans: readonly PreSearchPlan[];
  retryHistory: readonly LlmRetryHistoryEntry[];
  isStreaming: boolean;
  collapsedPlanIds?: ReadonlySet<string>;
}

function RoundView({ round, isLastRound, isStreaming, collapsedPlanIds }: { round: ProcessRound; isLastRound: boolean; isStreaming: boolean; collapsedPlanIds?: ReadonlySet<string> }) {
  const thinking = round.output?.thinking.trim() ? round.output.thinking : '';
  const live = !!round.preview && !round.preview.frozen && !round.preview.committed;
  return (
    <div className="collaboration-chat-panel__output-round">
      {thinking ? <ThinkingBlock blockId={`${round.preview?.key ?? round.answerMessageUuid}:${round.round}:${round.attempt}`} text={thinking} active={round.active} /> : null}
      {round.items.map((item, index) => {
        const animate = isStreaming && isLastRound && index === round.items.length - 1;
        if (item.kind === 'plan') return <PreSearchCard key={item.key} plan={item.plan} active={animate && live} collapsed={collapsedPlanIds?.has(item.plan.eventUuid)} />;
        return <ContentDocumentView key={item.key} document={{ type: 'doc', nodes: item.nodes }} density="reasoning" preserveProcessOrder isStreaming={isStreaming} animateProcess={animate} />;
      })}
    </div>
  );
}

/** A reasoning message drawn by output round: plans first, then each round's thinking, text and tool calls. */
export const ProcessRoundsView = memo(function ProcessRoundsView({ document, previews, preSearchPlans, retryHistory, isStreaming, collapsedPlanIds }: ProcessRoundsViewProps) {
  const { t } = useTranslation('chat');
  const [expanded, setExpanded] = useState(false);
  const layout = useMemo(() => layoutProcessRounds(document.nodes, previews, preSearchPlans), [document, previews, preSearchPlans]);
  const { shown, hidden } = visibleRounds(layout.rounds);
  const count = hidden + retryHistory.length;
  const rounds = expanded ? layout.rounds : shown;
  const remainder = useMemo<ContentDocument>(() => ({ type: 'doc', nodes: layout.remainder }), [layout.remainder]);
  return (
    <div className="collaboration-chat-panel__reasoning-executions">
      {layout.listedPlans.map((plan) => (
        <PreSearchCard key={plan.eventUuid} plan={plan} collapsed={collapsedPlanIds?.has(plan.eventUuid)} />
      ))}
      {layout.remainder.length > 0 ? <ContentDocumentView document={remainder} density="reasoning" isStreaming={isStreaming} animateProcess={isStreaming && layout.rounds.length === 0} /> : null}
      {count > 0 ? (
        <button type="button" className="collaboration-chat-panel__history-toggle" aria-expanded={expanded} onClick={() => setExpanded((value) => !value)}>
          {expanded ? t('processHistoryCollapse') : t('processHistoryExpand', { count })}
        </button>
      ) : null}
      {expanded
        ? retryHistory.map((entry) => {
            const reason = t(REASON_KEYS[entry.reason] ?? 'llmRetry.reason.unknown');
            return (
              <p key={entry.eventUuid} className="collaboration-chat-panel__retry-entry">
                {entry.state === 'recovered'
                  ? t('llmRetry.historyRecovered', { reason, attempt: entry.retryAttempt })
                  : t('llmRetry.historyRetrying', { reason, attempt: entry.retryAttempt, maxRetries: entry.maxRetries })}
              </p>
            );
          })
        : null}
      {rounds.map((round, index) => (
        <RoundView key={round.key} round={round} isLastRound={index === rounds.length - 1} isStreaming={isStreaming} collapsedPlanIds={collapsedPlanIds} />
      ))}
    </div>
  );
});
