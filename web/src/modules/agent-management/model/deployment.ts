// The kind of service this client talks to: the platform's own ("saas") or a customer's
// installation ("self_hosted"). Anything else is a fault of the reply, not a third kind.
import { getCurrentDeployment as requestCurrentDeployment } from '../../../api';

export type DeploymentType = 'saas' | 'self_hosted';
export const INVALID_DEPLOYMENT_TYPE = 'Invalid current deployment type';
export const CURRENT_DEPLOYMENT_TIMEOUT_MS = 10_000;

export function readDeploymentType(reply: unknown): DeploymentType {
  const type = reply && typeof reply === 'object' ? (reply as { deployment_type?: unknown }).deployment_type : undefined;
  if (type === 'saas' || type === 'self_hosted') return type;
  throw new Error(INVALID_DEPLOYMENT_TYPE);
}

export async function getCurrentDeployment(options: { signal?: AbortSignal } = {}): Promise<DeploymentType> {
  const reply = await requestCurrentDeployment(undefined, {
    showErrorToast: false,
    timeoutMs: CURRENT_DEPLOYMENT_TIMEOUT_MS,
    signal: options.signal,
  });
  return readDeploymentType(reply);
}
