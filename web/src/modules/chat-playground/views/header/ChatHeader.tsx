import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { Button, cx, EditIcon, Skeleton } from '../../../../ui';
import type { CloseTaskButtonState, ScheduledRunSummary } from '../../model/header/chatHeaderRules';
import { scheduledStatusTone } from '../../model/header/chatHeaderRules';
import { BackGlyph, CloseTaskGlyph, FilesGlyph, InsightGlyph, SuccessGlyph } from './headerIcons';
import './chatHeader.css';

export interface ScheduledHeaderInput {
  summary?: ScheduledRunSummary | undefined;
  isLoading: boolean;
  error?: 'missing-context' | 'load-failed' | undefined;
  onBack: () => void;
}

export interface ChatHeaderProps {
  title: string;
  titlePrefix?: ReactNode;
  titleSuffix?: ReactNode;
  isBotMainSession?: boolean;
  isWorkspaceTitlePending?: boolean;
  leadingActions?: ReactNode;
  contextActions?: ReactNode;
  credentialsAction?: ReactNode;
  sourceAction?: ReactNode;
  scheduledTaskRunAction?: ReactNode;
  /** Present for an editable task: the title's edit button opens the dialog. */
  onOpenTaskEditModal?: (() => void) | undefined;
  closeTask?: { state: CloseTaskButtonState; disabled: boolean; onOpen: () => void } | undefined;
  canOpenAttachmentModal: boolean;
  onOpenAttachmentModal: () => void;
  isTaskInsightOpen: boolean;
  onToggleTaskInsight: () => void;
  /** Given, the header frames a scheduled run. */
  scheduled?: ScheduledHeaderInput | undefined;
  onBackToScheduledList?: (() => void) | undefined;
  onBackToWebhook?: (() => void) | undefined;
}

function SharedButtons(props: ChatHeaderProps) {
  const { t } = useTranslation('chat');
  return (
    <>
      <Button variant="ghost" size="sm" className="chat-playground-page__header-files" disabled={!props.canOpenAttachmentModal} onClick={props.onOpenAttachmentModal}>
        <FilesGlyph />
        {t('files.action')}
      </Button>
      <Button variant="ghost" size="sm" aria-pressed={props.isTaskInsightOpen} onClick={props.onToggleTaskInsight}>
        <InsightGlyph />
        {t(props.isTaskInsightOpen ? 'taskInsight.collapse' : 'taskInsight.expand')}
      </Button>
    </>
  );
}

function CloseTaskButton(props: NonNullable<ChatHeaderProps['closeTask']>) {
  const { t } = useTranslation('chat');
  const label = props.state === 'completed' ? t('workspaceCloseTaskCompleted') : props.state === 'closing' ? t('page.workspaceCloseTaskClosing') : t('page.workspaceCloseTaskAction');
  return (
    <Button variant="secondary" size="sm" className="chat-playground-page__close-task" data-state={props.state} disabled={props.disabled || props.state !== 'ready'} onClick={props.onOpen}>
      {props.state === 'ready' ? <CloseTaskGlyph /> : props.state === 'completed' ? <SuccessGlyph /> : null}
      {label}
    </Button>
  );
}

function ScheduledHeader(props: ChatHeaderProps & { scheduled: ScheduledHeaderInput }) {
  const { t } = useTranslation('chat');
  const { t: ts } = useTranslation('scheduled-task-management');
  const { scheduled } = props;
  const status = scheduled.summary?.status;
  const statusText = scheduled.isLoading ? '...' : status ? ts(`states.${status}`, { defaultValue: t(`header.runStates.${status}`) }) : ts('runDetailPage.notAvailable');
  const hint = scheduled.error === 'missing-context' ? t('header.scheduledSessionMissingContext') : scheduled.error === 'load-failed' ? t('header.scheduledSessionLoadError') : undefined;
  return (
    <header className="chat-playground-page__header chat-playground-page__header--scheduled-session">
      <Button variant="ghost" size="sm" onClick={scheduled.onBack}>
        <BackGlyph />
        {ts('runDetailPage.backToTask', { defaultValue: t('header.backToTask') })}
      </Button>
      <h1 className="chat-playground-page__title">{scheduled.summary?.taskTitle ?? props.title}</h1>
      <span className={cx('chat-playground-page__scheduled-status', `chat-playground-page__scheduled-status--${scheduledStatusTone(status)}`)} title={hint}>
        {statusText}
      </span>
      <span className="chat-playground-page__header-actions">
        <SharedButtons {...props} />
      </span>
    </header>
  );
}

/** The conversation's header: who and what this task is, and what can be done with it. */
export function ChatHeader(props: ChatHeaderProps) {
  const { t } = useTranslation('chat');
  if (props.scheduled) return <ScheduledHeader {...props} scheduled={props.scheduled} />;
  if (props.isWorkspaceTitlePending) {
    return (
      <header className="chat-playground-page__header" aria-busy="true">
        {props.titlePrefix}
        <Skeleton height={20} width="min(280px, 52vw)" className="chat-playground-page__title-skeleton" />
        <Skeleton height={32} width={32} className="chat-playground-page__icon-skeleton" />
      </header>
    );
  }
  return (
    <header className={cx('chat-playground-page__header', props.isBotMainSession && 'chat-playground-page__header--bot-main')}>
      <div className="chat-playground-page__title-group">
        {props.titlePrefix}
        {props.onBackToWebhook && (
          <Button variant="ghost" size="sm" onClick={props.onBackToWebhook}>
            <BackGlyph />
            {t('header.webhookRunBackToIntake')}
          </Button>
        )}
        {props.onBackToScheduledList && (
          <Button variant="ghost" size="sm" onClick={props.onBackToScheduledList}>
            <BackGlyph />
            {t('header.scheduledBackToAutomation')}
          </Button>
        )}
        <h1 className="chat-playground-page__title">{props.title}</h1>
        {props.titleSuffix}
        {props.onOpenTaskEditModal ? (
          <button type="button" className="chat-playground-page__title-edit" aria-label={t('header.editTask')} title={t('header.editTask')} onClick={props.onOpenTaskEditModal}>
            <EditIcon />
          </button>
        ) : (
          props.isBotMainSession && <span className="chat-playground-page__beta">{t('header.betaLabel')}</span>
        )}
      </div>
      <div className="chat-playground-page__header-actions">
        {props.sourceAction}
        {props.leadingActions}
        {props.credentialsAction}
        {props.closeTask && <CloseTaskButton {...props.closeTask} />}
        {props.contextActions ?? (
          <>
            {props.scheduledTaskRunAction}
            <SharedButtons {...props} />
          </>
        )}
      </div>
    </header>
  );
}
