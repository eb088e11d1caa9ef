import { useLocale } from '../../../i18n';
import { Skeleton } from '../../../ui';
import type { McpServerCard, McpTool } from '../model/mcpServerCard';

export interface ToolPanelState {
  tools: McpTool[];
  isLoading: boolean;
  hasLoaded: boolean;
  error: string | null;
  errorKind: null | 'load' | 'refresh' | 'refresh-load';
}

export const EMPTY_TOOL_PANEL: ToolPanelState = { tools: [], isLoading: false, hasLoaded: false, error: null, errorKind: null };

export function McpToolsPanel({ server, panel }: { server: McpServerCard; panel: ToolPanelState | undefined }) {
  const { t } = useLocale('mcp-management');
  if (server.runtimeStatus === 'failed' && server.isEnabled) {
    return (
      <section className="mcp-tools mcp-tools--error">
        <h4 className="mcp-tools__title">{t('card.errorDetails')}</h4>
        <p className="mcp-tools__detail">{panel?.error ?? server.errorDetail ?? t('tools.refreshFailed')}</p>
      </section>
    );
  }
  const state = panel ?? EMPTY_TOOL_PANEL;
  return (
    <section className="mcp-tools" aria-busy={state.isLoading}>
      {state.errorKind === 'load' || state.errorKind === 'refresh-load' ? (
        <div className="mcp-tools__error" role="alert">
          <strong>{t('tools.loadFailedTitle')}</strong> {t('tools.loadFailedDescription')}
        </div>
      ) : null}
      {state.isLoading && state.tools.length === 0 ? (
        <div className="mcp-tools__skeleton">
          <Skeleton />
          <Skeleton />
        </div>
      ) : state.tools.length === 0 ? (
        <p className="mcp-tools__empty">{t('card.noTools')}</p>
      ) : (
        <ul className="mcp-tools__list">
          {state.tools.map((tool) => (
            <li key={tool.name} className="mcp-tools__item">
              <code className="mcp-tools__name">{tool.name}</code>
              {tool.description && <span className="mcp-tools__description">{tool.description}</span>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
