import type { RouteObject } from 'react-router';

import { routeHandle } from '../../../app/routes/routeHandle';

const loadNativeAuthPage = async () => ({ Component: (await import('../components/NativeAuthPage')).NativeAuthPage });

export const moduleRoutes: RouteObject[] = [];

export const publicModuleRoutes: RouteObject[] = [
  { path: '/login', lazy: loadNativeAuthPage, handle: routeHandle('native-auth:title', 'native-auth') },
  { path: '/register', lazy: loadNativeAuthPage, handle: routeHandle('native-auth:title', 'native-auth') },
];
