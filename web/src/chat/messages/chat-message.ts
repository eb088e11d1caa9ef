import type { MessageAttachment, PendingAttachment } from '../helpers/attachments';
import type { RuntimeNotice, LlmRetryHistoryEntry } from '../notices/runtime-notice-types';
import type { SubagentRun } from '../notices/subagents';
import type { ReplyRun } from '../reply-runs/reply-run';
import type { A2aCall } from '../structured/a2a-calls';
import type { PreSearchPlan } from '../structured/pre-search';
import type { PlanRuntimeState } from '../structured/plan-events';
import type { AuthorProfile } from './author-profile';
import type { ContentDocument } from './content-document';
import type { MentionEntity } from './mentions';

export type ChatMessagePresentation = 'default' | 'reasoning' | 'summary' | 'runtime_notice' | 'divider';
export type ChatMessageStatus = 'sent' | 'streaming' | 'failed' | 'cancelled';

export interface ChatMessage {
  id: string;
  messageUuid?: string;
  anchorId?: string;
  authorId: string;
  authorProfile?: AuthorProfile;
  content: ContentDocument;
  createdAt: Date;
  presentation?: ChatMessagePresentation;
  hasExplicitPresentation?: boolean;
  status?: ChatMessageStatus;
  replyToMessageId?: string;
  requestMessageId?: string;
  replyRunId?: string;
  replyRuns?: ReplyRun[];
  attachments?: MessageAttachment[];
  pendingAttachments?: PendingAttachment[];
  mentionedTargetIds?: string[];
  mentionEntities?: MentionEntity[];
  a2aCalls?: A2aCall[];
  preSearchPlans?: PreSearchPlan[];
  subagents?: SubagentRun[];
  llmRetryHistory?: LlmRetryHistoryEntry[];
  planRuntime?: PlanRuntimeState;
  runtimeNotice?: RuntimeNotice;
  sharedTaskTrigger?: string;
  taskTriggerSource?: string;
  taskTriggerActor?: AuthorProfile;
  isCurrentUserAuthored?: boolean;
}
