import type { RouteObject } from 'react-router';

import { routeHandle } from '../../../app/routes/routeHandle';

export const moduleRoutes: RouteObject[] = [];

export const publicModuleRoutes: RouteObject[] = [
  { path: '/login', handle: routeHandle('native-auth:title', 'native-auth') },
  { path: '/register', handle: routeHandle('native-auth:title', 'native-auth') },
];
