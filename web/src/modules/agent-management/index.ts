export { moduleRoutes } from './routes';
export { getCurrentDeployment, readDeploymentType, INVALID_DEPLOYMENT_TYPE, type DeploymentType } from './model/deployment';
