import { Navigate, useLocation, useParams } from 'react-router';

/** The old webhooks address of an agent now lives under "task-intake"; the query travels along. */
export function WebhooksRedirect() {
  const { agentId = '' } = useParams();
  const { search } = useLocation();
  return <Navigate replace to={{ pathname: `/agents/${encodeURIComponent(agentId)}/workspace/task-intake`, search }} />;
}

export function ReplaceRedirect({ to }: { to: string }) {
  return <Navigate replace to={to} />;
}
