import type { MouseEvent } from 'react';

import type { AgentRuntimeResult } from '../../../../chat';
import { appConfig, resolveBrandProductName } from '../../../../config';
import { useLocale } from '../../../../i18n';
import { Button } from '../../../../ui';
import { runtimeResultSeverity, runtimeResultTexts } from '../../model/runtime/runtimeResultView';
import { useChatCards } from './ChatCardsContext';
import { RuntimeErrorDetails } from './RuntimeErrorDetails';

export interface RuntimeResultCardProps {
  result: AgentRuntimeResult;
  canContinueFromStream: boolean;
}

/** Why an agent run stopped, with its error and, where the run allows it, the offer to continue. */
export function RuntimeResultCard({ result, canContinueFromStream }: RuntimeResultCardProps) {
  const { t } = useLocale('chat');
  const { runtimeResult } = useChatCards();
  const severity = runtimeResultSeverity(result);
  const aiBrandName = resolveBrandProductName('aiSuite', appConfig.isCorvantaPlatform) ?? '';
  const { title, summary } = runtimeResultTexts(result, t, aiBrandName);
  const continued = runtimeResult?.continuedResultKeys.has(result.message_uuid) ?? false;
  const offerContinue = canContinueFromStream && result.can_continue === true && !continued;
  const onContinue = (event: MouseEvent) => {
    event.stopPropagation();
    runtimeResult?.onContinue(result.message_uuid);
  };
  return (
    <section className={`collaboration-chat-panel__runtime-result collaboration-chat-panel__runtime-result--${severity}`} aria-label={title}>
      {title ? <h3 className="chat-runtime-result__title">{title}</h3> : null}
      {summary ? <p className="chat-runtime-result__summary">{summary}</p> : null}
      <RuntimeErrorDetails error={result.data.error} />
      {offerContinue ? (
        <div className="chat-runtime-result__continue">
          <span>{t('runtimeResultCanContinuePrompt')}</span>
          <Button size="sm" disabled={!runtimeResult?.isContinueEnabled} onClick={onContinue}>
            {t('runtimeResultContinueButton')}
          </Button>
        </div>
      ) : null}
    </section>
  );
}
