import { lazy } from 'react';

export type { BotWorkspaceProps } from './views/BotWorkspace';

/** The agent's task bot: the shared conversation, its tasks and files, loaded when first shown. */
export const BotWorkspaceLazy = lazy(() => import('./views/BotWorkspace').then((module) => ({ default: module.BotWorkspace })));
