export { moduleRoutes, publicModuleRoutes } from './routes';
