import { useId, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, cx, Glyph, LoadingSpinner, Switch, Tooltip } from '../../../../ui';
import { installationTone, showRuntimeTools, toolCountOf, toolsAvailable } from '../../model/bindings/installationTone';
import { mcpInitial, type BindableMcpServer } from '../../model/bindings/mcpSearch';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { McpFailureBlock } from './McpFailureBlock';
import { RuntimeStatusDot } from './RuntimeStatusDot';
import { RuntimeToolsPanel } from './RuntimeToolsPanel';

export interface McpRuntimeCardProps {
  server: BindableMcpServer;
  installation: ResourceInstallation | null;
  bound: boolean;
  checked: boolean;
  mutating: boolean;
  blocked: boolean;
  runtimeFailed: boolean;
  canManage: boolean;
  switchDisabled: boolean;
  refreshing: boolean;
  refreshError: boolean;
  /** Why the refresh button is disabled, or null when it may refresh. */
  refreshBlockedReason: string | null;
  onChange: (wanted: boolean) => void;
  onBlockedClick: (wanted: boolean) => void;
  onRetry: () => void;
  onRefresh: () => void;
  onResolveBlocker: () => void;
}

export function McpRuntimeCard(props: McpRuntimeCardProps) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  const { server, installation, bound, mutating } = props;
  const [expanded, setExpanded] = useState(false);
  const toolsId = useId();
  const tone = installation ? installationTone(installation) : null;
  const failed = !props.runtimeFailed && tone?.tone === 'failed';
  const showStatus = !props.runtimeFailed && (bound || mutating || tone?.isPending || failed);
  const toolsShown = installation !== null && showRuntimeTools(installation);
  const summary = toolsAvailable(installation) && !failed && !props.refreshing;
  const refreshLabel = t('mcp.refreshTools', { name: server.name });
  return (
    <article className={cx('agent-workspace-page__mcp-runtime-card', failed && 'agent-workspace-page__mcp-runtime-card--failed', expanded && 'agent-workspace-page__mcp-runtime-card--expanded')} data-testid={`agent-mcp-${server.id}`}>
      <div className="agent-bindings__mcp-head">
        <span className="agent-bindings__mcp-avatar" aria-hidden>
          {mcpInitial(server.name)}
        </span>
        <div className="agent-bindings__mcp-title">
          <h3>{server.name}</h3>
          {server.description && <p>{server.description}</p>}
        </div>
        <div className="agent-bindings__card-actions">
          {showStatus && !failed && (
            <RuntimeStatusDot
              name={server.name}
              installation={installation}
              bound={bound}
              mutating={mutating}
              canManage={props.canManage}
              onResolveBlocker={props.onResolveBlocker}
              onRetry={props.onRetry}
            />
          )}
          <Tooltip content={props.refreshBlockedReason ?? refreshLabel}>
            {/* A disabled button gets no pointer events; the wrapper keeps the tooltip reachable. */}
            <span tabIndex={props.refreshBlockedReason ? 0 : -1} className="agent-bindings__tip-wrap">
              <Button size="sm" variant="ghost" iconOnly aria-label={refreshLabel} disabled={props.refreshBlockedReason !== null} onClick={props.onRefresh}>
                <Glyph name="Regenerate" className={cx(props.refreshing && 'agent-bindings__spin')} />
              </Button>
            </span>
          </Tooltip>
          <Switch
            label={t('common.switchLabel', { name: server.name })}
            checked={props.checked}
            disabled={props.switchDisabled}
            blocked={props.blocked}
            onBlockedChange={props.onBlockedClick}
            onCheckedChange={props.onChange}
          />
        </div>
      </div>
      {failed && installation && (
        <McpFailureBlock installation={installation} canManage={props.canManage} toolsServed={toolsShown} onRetry={props.onRetry} onViewTools={() => setExpanded(true)} />
      )}
      <div className="agent-bindings__mcp-foot">
        {props.refreshing ? (
          <span className="agent-bindings__note">
            <LoadingSpinner size="sm" /> {t('mcp.refreshingTools')}
          </span>
        ) : summary ? (
          <span className="agent-bindings__note">{t('mcp.toolsAvailable', { count: toolCountOf(installation) })}</span>
        ) : null}
        {props.refreshError && <span className="agent-bindings__refresh-error">{t('mcp.refreshError')}</span>}
        {toolsShown && (
          <button
            type="button"
            className="agent-bindings__link-button"
            aria-expanded={expanded}
            aria-controls={expanded ? toolsId : undefined}
            onClick={() => setExpanded((open) => !open)}
          >
            {expanded ? t('mcp.hideTools', { name: server.name }) : t('mcp.showTools', { name: server.name })}
          </button>
        )}
      </div>
      {expanded && toolsShown && installation && <RuntimeToolsPanel installation={installation} serverUuid={server.id} id={toolsId} />}
    </article>
  );
}
