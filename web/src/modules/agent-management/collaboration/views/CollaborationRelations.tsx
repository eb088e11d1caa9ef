import { useLocale } from '../../../../i18n';
import { ActionMenu, Badge, Button, StateEmpty, Switch, Tabs, Tooltip } from '../../../../ui';
import { maskedAgentUuid } from '../model/agentIdentifier';
import { trustIdentifier, type AgentA2ATrust, type ReachableAgent } from '../model/collaborationRecords';

export interface CollaborationRelationsProps {
  trusts: readonly AgentA2ATrust[];
  reachable: readonly ReachableAgent[];
  tab: string;
  onTabChange: (tab: string) => void;
  /** Managers may change trusts; the reason is shown when the runtime configuration is off. */
  manage: boolean;
  disabledReason: string | null;
  trustBusy: boolean;
  hasIdentifier: boolean;
  onAdd: () => void;
  onEdit: (trust: AgentA2ATrust) => void;
  onDelete: (trust: AgentA2ATrust) => void;
  onToggle: (trust: AgentA2ATrust, enabled: boolean) => void;
}

function withTooltip(reason: string | null, control: React.ReactNode) {
  return reason ? (
    <Tooltip content={reason}>
      <span className="agent-collaboration-panel__tooltip-target">{control}</span>
    </Tooltip>
  ) : (
    control
  );
}

export function CollaborationRelations(props: CollaborationRelationsProps) {
  const { t } = useLocale('agents');
  const { trusts, reachable, manage, disabledReason, trustBusy } = props;
  const locked = trustBusy || disabledReason !== null;

  const trustCards =
    trusts.length === 0 ? (
      <StateEmpty variant="list" title={t('workspace.collaboration.authorized.emptyTitle')} description={t('workspace.collaboration.authorized.emptyDescription')} />
    ) : (
      <ul className="agent-collaboration-panel__cards">
        {trusts.map((trust) => {
          const name = trust.sourceDisplayName === trust.sourceAgentUuid ? maskedAgentUuid(trust.sourceAgentUuid) : trust.sourceDisplayName;
          const identifier = trustIdentifier(trust);
          return (
            <li key={trust.sourceAgentUuid} className="agent-collaboration-panel__card">
              <div className="agent-collaboration-panel__card-head">
                <span className="agent-collaboration-panel__card-name">{name}</span>
                {manage ? (
                  <>
                    {withTooltip(
                      disabledReason,
                      <Switch size="sm" checked={trust.enabled} disabled={locked} label={t('workspace.collaboration.actions.enableFor', { name })} onCheckedChange={(enabled) => props.onToggle(trust, enabled)} />,
                    )}
                    <ActionMenu
                      triggerLabel={t('workspace.collaboration.actions.moreFor', { name })}
                      disabled={locked}
                      items={[
                        { id: 'edit', label: t('workspace.collaboration.actions.edit'), onSelect: () => props.onEdit(trust) },
                        { id: 'delete', label: t('workspace.collaboration.actions.delete'), tone: 'danger', onSelect: () => props.onDelete(trust) },
                      ]}
                    />
                  </>
                ) : null}
              </div>
              <span className={`agent-collaboration-panel__card-identifier${identifier ? '' : ' agent-collaboration-panel__card-identifier--missing'}`}>
                {identifier ? `@${identifier}` : t('workspace.collaboration.relations.identifierUnavailable')}
              </span>
              <dl className="agent-collaboration-panel__facts">
                <dt>{t('workspace.collaboration.relations.workspaceLabel')}</dt>
                <dd>{trust.sourceWorkspaceName || t('workspace.collaboration.relations.workspaceUnavailable')}</dd>
                <dt>{t('workspace.collaboration.relations.permissionLabel')}</dt>
                <dd>{trust.approvalMode === 'trusted_full' ? t('workspace.collaboration.approvalMode.fullAccess') : t('workspace.collaboration.approvalMode.default')}</dd>
              </dl>
            </li>
          );
        })}
      </ul>
    );

  const reachableCards =
    reachable.length === 0 ? (
      <StateEmpty variant="list" title={t('workspace.collaboration.authorizedBy.emptyTitle')} description={t('workspace.collaboration.authorizedBy.emptyDescription')} />
    ) : (
      <ul className="agent-collaboration-panel__cards">
        {reachable.map((agent) => (
          <li key={agent.target} className="agent-collaboration-panel__card">
            <div className="agent-collaboration-panel__card-head">
              <span className="agent-collaboration-panel__card-name">{agent.displayName}</span>
              <Badge variant="pill" tone={agent.online ? 'success' : 'default'}>
                {agent.online ? t('workspace.collaboration.status.online') : t('workspace.collaboration.status.offline')}
              </Badge>
            </div>
            <span className="agent-collaboration-panel__card-identifier">@{agent.target}</span>
            <dl className="agent-collaboration-panel__facts">
              <dt>{t('workspace.collaboration.relations.workspaceLabel')}</dt>
              <dd>{agent.workspaceName || t('workspace.collaboration.relations.workspaceUnavailable')}</dd>
              <dt>{t('workspace.collaboration.relations.capabilityLabel')}</dt>
              <dd>{agent.description || t('workspace.collaboration.relations.capabilityUnavailable')}</dd>
            </dl>
          </li>
        ))}
      </ul>
    );

  const addButton = (
    <Button size="sm" disabled={!props.hasIdentifier || locked} onClick={props.onAdd}>
      {t('workspace.collaboration.actions.openAuthorization')}
    </Button>
  );
  return (
    <section className="agent-collaboration-panel__relations">
      <div className="agent-collaboration-panel__section-head">
        <h2>{t('workspace.collaboration.relations.title')}</h2>
        {manage && props.tab === 'authorized' ? withTooltip(props.hasIdentifier ? disabledReason : t('workspace.collaboration.actions.authorizationIdentifierRequired'), addButton) : null}
      </div>
      <Tabs
        value={props.tab}
        onChange={props.onTabChange}
        listLabel={t('workspace.collaboration.relations.title')}
        items={[
          { key: 'authorized', label: t('workspace.collaboration.tabs.authorized'), content: trustCards },
          { key: 'authorizedBy', label: t('workspace.collaboration.tabs.authorizedBy'), content: reachableCards },
        ]}
      />
    </section>
  );
}
