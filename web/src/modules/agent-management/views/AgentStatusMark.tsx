import { useMemo } from 'react';

import { useLocale } from '../../../i18n';

export interface AgentStatusTexts {
  /** The status's own word, falling back to the status as it came. */
  label: (status: string) => string;
  syncing: string;
}

/** The status words, looked up once by a list and handed to each of its rows. */
export function useAgentStatusTexts(): AgentStatusTexts {
  const { t } = useLocale('agents');
  return useMemo(() => {
    // A page of rows repeats a handful of statuses: each word is looked up once.
    const words = new Map<string, string>();
    const label = (status: string) => {
      let word = words.get(status);
      if (word === undefined) {
        word = t(`status.${status}`, { defaultValue: status });
        words.set(status, word);
      }
      return word;
    };
    return { label, syncing: t('list.syncingStatus') };
  }, [t]);
}

/** A status with its coloured dot, or a spinning sync mark while creating or being polled. */
export function AgentStatusMarkView({ status, syncing = false, texts }: { status: string; syncing?: boolean; texts: AgentStatusTexts }) {
  const creating = status === 'creating';
  return (
    <span className="agents-page__status">
      {(creating || syncing) && <span className="agents-page__status-sync" role="img" aria-label={texts.syncing} />}
      {!creating && <span className={`agents-page__status-dot agents-page__status-dot--${status}`} aria-hidden="true" />}
      <span className="agents-page__status-text">{texts.label(status)}</span>
    </span>
  );
}

export function AgentStatusMark({ status, syncing = false }: { status: string; syncing?: boolean }) {
  return <AgentStatusMarkView status={status} syncing={syncing} texts={useAgentStatusTexts()} />;
}
