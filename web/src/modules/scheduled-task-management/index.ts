import { lazy } from 'react';

export * from './model';
export * from './api';
export { scheduledTaskConsoleApi, readLegacyScheduledTaskView } from './legacyApi';
export { useDebouncedCommit, DEFAULT_COMMIT_DELAY_MS, type DebouncedCommit } from './hooks/useDebouncedCommit';
export { loadPromptCandidates, type PromptCandidateLoader, type PromptCandidateGroup } from './promptCandidates';
export type { ScheduledTaskRunSession } from './components/runSession';
export type { ScheduledTaskListViewProps, ScheduledTaskDetailViewProps, ScheduledTaskDetailGuardProps, ScheduledTasksWorkspaceViewProps, TaskIntakeWorkspaceViewProps } from './views';

/** The console's screens as one lazy chunk, fetched when a view first needs it. */
export const loadScheduledTaskViews = () => import('./views');
export const LazyScheduledTaskListView = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.ScheduledTaskListView })));
export const LazyScheduledTaskDetailView = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.ScheduledTaskDetailView })));
export const LazyScheduledTaskDetailGuard = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.ScheduledTaskDetailGuard })));
export const LazyScheduledTasksWorkspaceView = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.ScheduledTasksWorkspaceView })));
export const LazyWebhookListView = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.WebhookListView })));
export { maskWebhookUrl } from './webhooks/webhookApi';
export const LazyWebhookQueuedCancelGuard = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.WebhookQueuedCancelGuard })));
export const LazyWebhookConversationActivity = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.WebhookConversationActivity })));
export const LazyWebhookConversationRedirect = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.WebhookConversationRedirect })));
export const LazyTaskIntakeWorkspaceView = lazy(() => loadScheduledTaskViews().then((m) => ({ default: m.TaskIntakeWorkspaceView })));
