// Search over the tool servers of the agent's MCP view: name, description and what the runtime
// reports of each component.
import type { ResourceInstallation } from './resourceInstallation';

export interface BindableMcpServer {
  id: string;
  name: string;
  description: string;
}

export function matchesMcpSearch(server: BindableMcpServer, installation: ResourceInstallation | undefined, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  const fields = [server.name, server.description];
  for (const component of installation?.components ?? []) {
    fields.push(component.componentId, component.transport);
    for (const tool of component.tools) fields.push(tool.name, tool.description);
  }
  return fields.some((field) => field.toLowerCase().includes(needle));
}

/** The initial of the card's avatar: the first letter upper-cased, "M" for an empty name. */
export function mcpInitial(name: string): string {
  const first = [...name.trim()][0];
  return first ? first.toUpperCase() : 'M';
}

/** A component's name without the "<server uuid>::" prefix. */
export function componentName(componentId: string, serverUuid: string): string {
  const prefix = `${serverUuid}::`;
  return componentId.startsWith(prefix) ? componentId.slice(prefix.length) : componentId;
}
