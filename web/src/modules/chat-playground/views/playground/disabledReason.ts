import type { ChatParticipant, ChatSessionDetail } from '../../../../chat';
import { isUnavailableStatus } from '../../model/runtime/agentReadiness';

export const isAgentStatusUnavailable = isUnavailableStatus;

export interface DisabledReasonInput {
  detailLoading: boolean;
  detailFailed: boolean;
  agent?: ChatParticipant | undefined;
  agentRuntimeStatus?: string | undefined;
  model: { failed: boolean; ready: boolean; saving: boolean; reasoningInvalid: boolean };
  /** Messages may be written although the agent cannot take them now (they wait for it). */
  queuesWhileUnavailable?: boolean | undefined;
  /** The agent reconnected and its availability is being checked. */
  waitingForAgent?: boolean | undefined;
}

/** The first reason that holds, as a chat text key. */
export function composerDisabledReasonKey(input: DisabledReasonInput): string | undefined {
  if (input.detailFailed) return 'composerSessionLoadFailedDisabledReason';
  if (input.detailLoading) return 'composerSessionLoadingDisabledReason';
  const status = input.queuesWhileUnavailable ? undefined : (input.agentRuntimeStatus ?? input.agent?.status)?.trim().toLowerCase();
  if (input.waitingForAgent) return 'messageList.agentUpgrade.connectionReady';
  if (status === 'suspend' || status === 'suspended') return 'composerAgentSuspendedDisabledReason';
  if (status === 'offline') return 'composerAgentOfflineDisabledReason';
  if (isAgentStatusUnavailable(status)) return 'composerAgentUnavailableDisabledReason';
  if (input.model.failed) return 'modelConfiguration.loadFailed';
  if (!input.model.ready || input.model.saving) return 'modelConfiguration.loading';
  if (input.model.reasoningInvalid) return 'modelConfiguration.reselect';
  return undefined;
}

/** A session that no longer takes messages. */
export function refusesMessages(detail: ChatSessionDetail | undefined): boolean {
  return detail?.status === 'closing' || detail?.status === 'completed' || detail?.sourceType === 'bot_task';
}
