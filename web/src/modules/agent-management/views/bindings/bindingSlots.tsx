import { lazy, Suspense } from 'react';

import { registerWorkspaceSlot, type WorkspaceBindingsSlotProps } from '../workspace/workspaceSlots';

// The skill and tool-server views of the workspace, each a lazy chunk of its own.
const AgentSkillsView = lazy(async () => ({ default: (await import('./AgentSkillsView')).AgentSkillsView }));
const AgentMcpServersView = lazy(async () => ({ default: (await import('./AgentMcpServersView')).AgentMcpServersView }));

function SkillsSlot(props: WorkspaceBindingsSlotProps) {
  return (
    <Suspense fallback={null}>
      <AgentSkillsView {...props} />
    </Suspense>
  );
}

function McpServersSlot(props: WorkspaceBindingsSlotProps) {
  return (
    <Suspense fallback={null}>
      <AgentMcpServersView {...props} />
    </Suspense>
  );
}

registerWorkspaceSlot('skills', SkillsSlot);
registerWorkspaceSlot('mcpServers', McpServersSlot);
