import { useLocale } from '../../../../i18n';
import { Button } from '../../../../ui';
import type { BotTask } from '../model/botRecords';
import { botTaskReport, canResumeBotTask, isBotTaskActive } from '../model/botTaskStatus';
import { BotSummaryMarkdown } from './BotSummaryMarkdown';
import { BotTaskBadge } from './BotTaskBadge';

export interface BotTaskResumeControl {
  disabled: boolean;
  running: boolean;
  accepted: boolean;
  onResume: () => void;
}

export interface BotTaskDetailProps {
  task: BotTask;
  resume: BotTaskResumeControl;
  executionHref: string;
  onOpenExecution: (event: React.MouseEvent<HTMLAnchorElement>) => void;
  onFocusMessage: (messageUuid: string) => void;
  /** Makes the shared conversation's next message follow up on this task. */
  onFollowUp: () => void;
  followUpDisabled: boolean;
  onBack: () => void;
}

export function BotResumeButton({ resume }: { resume: BotTaskResumeControl }) {
  const { t } = useLocale('chat');
  return (
    <Button size="sm" disabled={resume.disabled || resume.running || resume.accepted} onClick={resume.onResume}>
      {resume.accepted ? t('bot.resumeAccepted') : resume.running ? t('bot.resuming') : t('bot.resumeTask')}
    </Button>
  );
}

/** One task: its status, result or report hint, the way back to its messages and, when stopped, resuming it. */
export function BotTaskDetail({ task, resume, executionHref, onOpenExecution, onFocusMessage, onFollowUp, followUpDisabled, onBack }: BotTaskDetailProps) {
  const { t } = useLocale('chat');
  const report = botTaskReport(task);
  const showResult = task.result !== null && !isBotTaskActive(task);
  const unresolved = task.result?.unresolved_items ?? [];
  return (
    <article className="bot-workspace__detail">
      <Button variant="ghost" size="sm" onClick={onBack}>
        {t('bot.backToTasks')}
      </Button>
      <header className="bot-workspace__detail-header">
        <h3>{task.name.trim() || t('bot.taskUntitled')}</h3>
        <BotTaskBadge task={task} />
      </header>
      {task.source_main_message_uuid ? (
        <Button variant="ghost" size="sm" onClick={() => onFocusMessage(task.source_main_message_uuid)}>
          {t('bot.viewOriginal')}
        </Button>
      ) : null}
      {showResult && task.result ? (
        <section className="bot-workspace__result" aria-label={t('bot.result')}>
          <BotSummaryMarkdown content={task.result.summary} />
          {task.result.question ? (
            <p className="bot-workspace__question">
              <strong>{t('bot.question')}</strong> {task.result.question}
            </p>
          ) : null}
          {unresolved.length > 0 ? (
            <>
              <h4>{t('bot.unresolvedItems', { count: unresolved.length })}</h4>
              <ul className="bot-workspace__unresolved">
                {unresolved.map((item, index) => (
                  <li key={index}>{item}</li>
                ))}
              </ul>
            </>
          ) : null}
          {'link' in report ? (
            <Button variant="ghost" size="sm" onClick={() => onFocusMessage(report.link)}>
              {t('bot.viewMainResult')}
            </Button>
          ) : (
            <p className="bot-workspace__hint">{t(`bot.${report.hint}`)}</p>
          )}
        </section>
      ) : null}
      {canResumeBotTask(task) ? (
        <section className="bot-workspace__resume">
          <p className="bot-workspace__hint">{t('bot.resumeHint')}</p>
          <BotResumeButton resume={resume} />
        </section>
      ) : null}
      {task.source_main_message_uuid ? (
        <Button variant="secondary" size="sm" disabled={followUpDisabled} onClick={onFollowUp}>
          {task.result?.outcome === 'delivered' ? t('bot.followUp') : t('bot.addContext')}
        </Button>
      ) : null}
      <a className="bot-workspace__execution-link" href={executionHref} target="_blank" rel="noopener noreferrer" onClick={onOpenExecution}>
        {task.runtime_status === 'waiting_approval' && task.can_write ? t('bot.executionApproval') : t('bot.executionHistory')}
      </a>
    </article>
  );
}
