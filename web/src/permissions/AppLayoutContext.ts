import { createContext, useContext, type ReactNode } from 'react';

// Through this context a page hands the app shell its top-bar parts and layout wishes.

export interface AgentContextInfo {
  name: string;
  avatar?: ReactNode;
  status?: string | null;
  statusLabel?: string | null;
}

export interface PageShell {
  agentContext?: AgentContextInfo | null;
  workspaceContextLabel?: ReactNode | null;
  workspaceReturnTo?: string | null;
  contentClassName?: string | null;
  hideSidebar?: boolean;
}

export interface PageTopbar {
  className?: string | null;
  description?: ReactNode | null;
  left?: ReactNode | null;
  right?: ReactNode | null;
}

export interface AppLayoutContextValue {
  setPageShell(shell: PageShell | null): void;
  setPageTopbar(topbar: PageTopbar | null): void;
}

export const AppLayoutContext = createContext<AppLayoutContextValue | null>(null);

export function useAppLayout(): AppLayoutContextValue {
  const value = useContext(AppLayoutContext);
  if (!value) throw new Error('useAppLayout must be used within AppLayoutContext.');
  return value;
}
