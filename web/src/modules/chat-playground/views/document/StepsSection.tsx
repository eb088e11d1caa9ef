import { memo } from 'react';

import type { StepsNode } from '../../../../chat';
import { useTranslation } from '../../../../i18n';
import { InlineMentionText } from './InlineMentionText';

const STATUS_KEYS: Readonly<Record<string, string>> = {
  active: 'reasoningStepStatusActive',
  cancelled: 'reasoningStepStatusCancelled',
  completed: 'reasoningStepStatusCompleted',
  failed: 'reasoningStepStatusFailed',
  pending: 'reasoningStepStatusPending',
};
const KIND_KEYS: Readonly<Record<string, string>> = {
  analysis: 'reasoningStepKindAnalysis',
  context: 'reasoningStepKindContext',
  summary: 'reasoningStepKindSummary',
  tool: 'reasoningStepKindTool',
};

export const StepsSection = memo(function StepsSection({ node }: { node: StepsNode }) {
  const { t } = useTranslation('chat');
  return (
    <section className="collaboration-chat-panel__steps">
      {node.heading ? <h4 className="collaboration-chat-panel__steps-heading">{node.heading}</h4> : null}
      <ol className="collaboration-chat-panel__steps-list">
        {node.steps.map((step, index) => {
          const status = step.status && STATUS_KEYS[step.status] ? step.status : 'pending';
          const kindKey = step.kind ? KIND_KEYS[step.kind] : undefined;
          return (
            <li key={index} className={`collaboration-chat-panel__step collaboration-chat-panel__step--${status}`}>
              <span className="collaboration-chat-panel__step-status">{t(STATUS_KEYS[status]!)}</span>
              {kindKey ? <span className="collaboration-chat-panel__step-kind">{t(kindKey)}</span> : null}
              <span className="collaboration-chat-panel__step-title">
                <InlineMentionText text={step.title} />
              </span>
              {step.description ? (
                <span className="collaboration-chat-panel__step-description">
                  <InlineMentionText text={step.description} />
                </span>
              ) : null}
            </li>
          );
        })}
      </ol>
    </section>
  );
});
