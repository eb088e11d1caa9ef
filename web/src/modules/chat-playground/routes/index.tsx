import type { RouteObject } from 'react-router';

import { routeHandle } from '../../../app/routes/routeHandle';

const loadConversationPage = async () => ({ Component: (await import('../views/playground/ChatPlaygroundPage')).ChatPlaygroundPage });
const loadSharePage = async () => ({ Component: (await import('../views/share/SessionSharePage')).SessionSharePage });

export const moduleRoutes: RouteObject[] = [{ path: '/playground/chat', handle: routeHandle('chat.pageTitle', 'chat-playground'), lazy: loadConversationPage }];

/** The shared-session page is public: anyone holding a share link may open it. */
export const publicModuleRoutes: RouteObject[] = [{ path: '/share/session', handle: routeHandle('session-share.title', 'chat-playground'), lazy: loadSharePage }];
