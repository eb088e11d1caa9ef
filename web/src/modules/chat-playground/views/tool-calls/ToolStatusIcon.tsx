import { CircleCheck, CircleX, Lightbulb, LoaderCircle, X, Clock } from 'lucide-react';

import type { ToolDisplayStatus } from '../../model/tool-calls/toolActionKind';

/** The status dot of a tool call: running, stopped, done, failed or in need of correction. */
export function ToolStatusIcon({ status }: { status: ToolDisplayStatus }) {
  const className = `chat-tool-status-icon chat-tool-status-icon--${status}`;
  switch (status) {
    case 'active':
      return <LoaderCircle className={className} aria-hidden="true" />;
    case 'cancelled':
      return <X className={className} aria-hidden="true" />;
    case 'completed':
      return <CircleCheck className={className} aria-hidden="true" />;
    case 'failed':
      return <CircleX className={className} aria-hidden="true" />;
    case 'repair_required':
      return <Lightbulb className={className} aria-hidden="true" />;
    default:
      return <Clock className={className} aria-hidden="true" />;
  }
}
