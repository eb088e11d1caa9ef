import { lazy } from 'react';

export type { MessageChannelsViewProps } from './views/MessageChannelsView';

/** The workspace's message-channels view (accounts, connection dialog, conversations), loaded when first shown. */
export const MessageChannelsViewLazy = lazy(() =>
  import('./views/MessageChannelsView').then((module) => ({ default: module.MessageChannelsView })),
);
