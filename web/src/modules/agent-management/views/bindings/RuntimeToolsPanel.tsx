import { useLocale } from '../../../../i18n';
import { isRevisionMismatch } from '../../model/bindings/installationTone';
import { componentName } from '../../model/bindings/mcpSearch';
import type { ResourceInstallation, RuntimeComponent } from '../../model/bindings/resourceInstallation';
import { installationErrorKey } from '../../model/bindings/installationTone';

function transportLabel(transport: string, httpLabel: string): string {
  const value = transport.toLowerCase();
  if (value === 'stdio') return 'stdio';
  if (value === 'http' || value === 'streamable_http' || value === 'streamable-http') return httpLabel;
  if (value === 'sse') return 'SSE';
  return transport;
}

function componentFailed(component: RuntimeComponent): boolean {
  return component.installStatus === 'failed' || component.runtimeHealth === 'unhealthy' || component.errorCode !== null;
}

/** The tools each component of a tool server reports, as the runtime lists them. */
export function RuntimeToolsPanel({ installation, serverUuid, id }: { installation: ResourceInstallation; serverUuid: string; id: string }) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  const olderServing = installation.servingRevision !== '' && installation.servingRevision !== installation.desiredRevision;
  return (
    <div className="agent-bindings__tools" id={id}>
      {olderServing && !isRevisionMismatch(installation) && <p className="agent-bindings__note">{t('mcp.tools.previousVersion')}</p>}
      {installation.components.map((component) => {
        const count = Math.max(component.toolCount ?? 0, component.tools.length);
        return (
          <section key={component.componentId} className="agent-bindings__component">
            <header>
              <strong>{componentName(component.componentId, serverUuid)}</strong>
              <span className="agent-bindings__transport">{transportLabel(component.transport, t('mcp.tools.transportHttp'))}</span>
            </header>
            {componentFailed(component) && (
              <p className="agent-bindings__component-error">{component.safeMessage ?? t(installationErrorKey({ errorCode: component.errorCode, desiredState: 'enabled' }))}</p>
            )}
            {component.tools.length === 0 ? (
              <p className="agent-bindings__note">{t('mcp.tools.noTools')}</p>
            ) : (
              <table className="agent-bindings__tool-table">
                <thead>
                  <tr>
                    <th scope="col">{t('mcp.tools.toolName')}</th>
                    <th scope="col">{t('mcp.tools.toolDescription')}</th>
                  </tr>
                </thead>
                <tbody>
                  {component.tools.map((tool) => (
                    <tr key={tool.name}>
                      <td>
                        <code>{tool.name}</code>
                      </td>
                      <td>{tool.description || t('mcp.tools.noDescription')}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
            {count > component.tools.length && <p className="agent-bindings__note">{t('mcp.tools.shownOf', { shown: component.tools.length, count })}</p>}
          </section>
        );
      })}
    </div>
  );
}
