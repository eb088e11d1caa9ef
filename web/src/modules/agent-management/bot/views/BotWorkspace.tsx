// The bot view of an agent: the empty state that creates the bot, or the shared conversation with
// its tasks; settings and deletion for the bot's creator.
import { useState } from 'react';
import { useSearchParams } from 'react-router';

import { useLocale } from '../../../../i18n';
import { accountUuidOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import { ActionMenu, AlertDialog, Badge, Button, ErrorStateCard, LoadingStateCard, StateEmpty, toast } from '../../../../ui';
import { ApprovalActionStateProvider, useApprovalActionStateStore } from '../../../chat-playground';
import type { AgentAvatar } from '../../model/agentAvatar';
import { BOT_CAPABILITY_REQUIRED, isBotCreator } from '../model/botRecords';
import { useBotWorkspace } from '../useBotWorkspace';
import { BotConversation } from './BotConversation';
import { BotSettingsDialog } from './BotSettingsDialog';
import './botWorkspace.css';

export interface BotWorkspaceProps {
  agentUuid: string;
  agentProfile: { displayName: string; avatar: AgentAvatar | null };
  agentRuntimeStatus: string | null;
  allowMaintenanceQueue: boolean;
  onAgentUpgradeStateChange: () => void;
}

/** Address parameters that name something inside the deleted bot's conversations. */
const BOT_PARAMS = ['bot_task', 'bot_view', 'task_view', 'session_uuid', 'source_type', 'message_id', 'run_uuid'];

export function BotWorkspace({ agentUuid, agentProfile, agentRuntimeStatus, allowMaintenanceQueue, onAgentUpgradeStateChange }: BotWorkspaceProps) {
  const { t } = useLocale('chat');
  const { state, retry: load, create, save, reload, remove, clearError } = useBotWorkspace(agentUuid);
  const [dialog, setDialog] = useState<'settings' | 'delete' | null>(null);
  // One approval state for the shared conversation and every task's execution view, so an approval
  // sent in one still reads as submitting after moving to the other and back.
  const approvalState = useApprovalActionStateStore();
  const [, setParams] = useSearchParams();
  const userUuid = accountUuidOf(useSessionStore((store) => store.currentUser));
  const bot = state.bot;
  const errorText = state.error ? t(`bot.${state.error}`) : null;
  const creator = bot !== null && isBotCreator(bot, userUuid);
  const openDialog = (next: 'settings' | 'delete') => {
    clearError();
    setDialog(next);
  };

  const menu = creator ? (
    <ActionMenu
      triggerLabel={t('bot.moreActions')}
      items={[
        { id: 'settings', label: t('bot.settings'), onSelect: () => openDialog('settings') },
        { id: 'delete', label: t('bot.delete'), tone: 'danger', onSelect: () => openDialog('delete') },
      ]}
    />
  ) : null;

  const header = (
    <header className="bot-workspace__header">
      <h1>{t('bot.title')}</h1>
      <Badge variant="pill" tone="accent">
        {t('bot.betaLabel')}
      </Badge>
      <span className="bot-workspace__header-spacer" />
      {menu}
    </header>
  );
  const retry = (
    <Button variant="secondary" onClick={() => void load()}>
      {t('bot.retry')}
    </Button>
  );

  let body;
  if (state.phase === 'loading') body = <LoadingStateCard title={t('bot.loading')} />;
  else if (state.phase === 'error') body = <ErrorStateCard title={errorText ?? t('bot.failed')} action={state.error === 'identityChanged' ? <Button onClick={() => void load()}>{t('bot.refresh')}</Button> : retry} />;
  else if (state.phase === 'empty') {
    body = (
      <StateEmpty
        variant="onboarding"
        title={t('bot.empty')}
        description={
          <>
            {t('bot.createHint')}
            {errorText ? (
              <span className="bot-workspace__error" role="alert">
                {errorText}
              </span>
            ) : null}
          </>
        }
        action={
          <Button disabled={state.busy !== null} onClick={() => void create()}>
            {state.busy === 'create' ? t('bot.creating') : t('bot.create')}
          </Button>
        }
      />
    );
  }

  const capabilityNotice =
    bot && state.capability.value !== BOT_CAPABILITY_REQUIRED ? (
      <div className="bot-workspace__notice" role="status">
        <span>{state.capability.failed ? t('bot.capabilityUnavailable') : t('bot.capabilityRequired')}</span>
        <Button variant="secondary" size="sm" onClick={() => void load()}>
          {t('bot.retry')}
        </Button>
      </div>
    ) : null;

  return (
    <section className="bot-workspace">
      {state.phase === 'shown' && bot && state.mainSessionUuid ? (
        <>
          {capabilityNotice}
          <ApprovalActionStateProvider value={approvalState}>
            <BotConversation
              key={bot.uuid}
              agentUuid={agentUuid}
              agentProfile={agentProfile}
              agentRuntimeStatus={agentRuntimeStatus}
              allowMaintenanceQueue={allowMaintenanceQueue}
              onAgentUpgradeStateChange={onAgentUpgradeStateChange}
              bot={bot}
              mainSessionUuid={state.mainSessionUuid}
              mutationsDisabled={state.capability.value !== BOT_CAPABILITY_REQUIRED}
              menu={menu}
            />
          </ApprovalActionStateProvider>
        </>
      ) : (
        <>
          {header}
          <div className="bot-workspace__state">{body}</div>
        </>
      )}
      {dialog === 'settings' && bot ? (
        <BotSettingsDialog
          agentUuid={agentUuid}
          bot={bot}
          busy={state.busy !== null}
          conflict={state.conflict}
          error={errorText}
          onSave={async (change) => {
            const failure = await save(change);
            if (!failure) toast.success(t('bot.saved'));
            return failure === null;
          }}
          onReload={reload}
          onClose={() => {
            clearError();
            setDialog(null);
          }}
        />
      ) : null}
      <AlertDialog
        open={dialog === 'delete' && bot !== null}
        title={t('bot.delete')}
        description={errorText ?? t('bot.deleteWarning')}
        descriptionTone={errorText ? 'danger' : 'default'}
        confirmText={t('bot.confirmDelete')}
        confirmDisabled={state.busy !== null}
        cancelText={t('bot.cancel')}
        cancelDisabled={state.busy !== null}
        closeOnConfirm={false}
        variant="danger"
        onCancel={() => setDialog(null)}
        onConfirm={async () => {
          if (await remove()) return;
          setDialog(null);
          setParams(
            (previous) => {
              const next = new URLSearchParams(previous);
              for (const key of BOT_PARAMS) next.delete(key);
              return next;
            },
            { replace: true },
          );
          toast.success(t('bot.deleted'));
        }}
      />
    </section>
  );
}
