import type { AgentRuntimeResult, RuntimeResultSeverity } from '../../../../chat';
import type { CardTranslate } from '../tool-calls/describeToolCall';

type StopReasonEntry = readonly [key: string, severity: RuntimeResultSeverity];

export const STOP_REASONS: Readonly<Record<string, StopReasonEntry>> = {
  llm_call_failed: ['runtimeResultStopReasonLlmCallFailed', 'danger'],
  llm_network_error: ['runtimeResultStopReasonLlmNetworkError', 'warning'],
  llm_rate_limited: ['runtimeResultStopReasonLlmRateLimited', 'warning'],
  llm_request_error: ['runtimeResultStopReasonLlmRequestError', 'danger'],
  llm_timeout: ['runtimeResultStopReasonLlmTimeout', 'warning'],
  llm_upstream_error: ['runtimeResultStopReasonLlmUpstreamError', 'danger'],
  AGENT_API_KEY_DISABLED: ['runtimeResultStopReasonTornelAgentAPIKeyDisabled', 'danger'],
  AI_SERVICE_NOT_ENABLED: ['runtimeResultStopReasonTornelAIServiceNotEnabled', 'danger'],
  AUTH_FORBIDDEN: ['runtimeResultStopReasonTornelAuthForbidden', 'danger'],
  AUTH_INVALID: ['runtimeResultStopReasonTornelAuthInvalid', 'danger'],
  AUTH_MISSING: ['runtimeResultStopReasonTornelAuthMissing', 'danger'],
  AUTO_DISABLED: ['runtimeResultStopReasonTornelAutoDisabled', 'danger'],
  AUTO_REQUIRED: ['runtimeResultStopReasonTornelAutoRequired', 'danger'],
  DAILY_CREDIT_LIMIT_REACHED: ['runtimeResultStopReasonKephAIDailyCreditLimitReached', 'danger'],
  INVALID_BODY: ['runtimeResultStopReasonTornelInvalidBody', 'danger'],
  INLINE_IMAGE_TOO_LARGE: ['runtimeResultStopReasonTornelInlineImageTooLarge', 'danger'],
  INLINE_IMAGES_TOTAL_TOO_LARGE: ['runtimeResultStopReasonTornelInlineImagesTotalTooLarge', 'danger'],
  METHOD_NOT_ALLOWED: ['runtimeResultStopReasonTornelMethodNotAllowed', 'danger'],
  MONTHLY_CREDIT_LIMIT_REACHED: ['runtimeResultStopReasonTornelMonthlyCreditLimitReached', 'danger'],
  TOTAL_CREDIT_LIMIT_REACHED: ['runtimeResultStopReasonKephAITotalCreditLimitReached', 'danger'],
  TOO_MANY_IMAGES: ['runtimeResultStopReasonTornelTooManyImages', 'danger'],
  NO_AUTO_MODEL: ['runtimeResultStopReasonTornelNoAutoModel', 'danger'],
  PROTECTED_SECRET_INVALID: ['runtimeResultStopReasonTornelProtectedSecretInvalid', 'danger'],
  VALIDATION_ERROR: ['runtimeResultStopReasonTornelValidationError', 'danger'],
  max_message_chars: ['runtimeResultStopReasonMaxMessageChars', 'warning'],
  max_messages: ['runtimeResultStopReasonMaxMessages', 'warning'],
  max_llm_calls: ['runtimeResultStopReasonMaxLlmCalls', 'warning'],
  max_system_message_chars: ['runtimeResultStopReasonMaxSystemMessageChars', 'warning'],
  max_tool_call_iterations: ['runtimeResultStopReasonMaxToolCallIterations', 'warning'],
  plan_mode_direct_answer_limit: ['runtimeResultStopReasonPlanModeDirectAnswerLimit', 'warning'],
  tool_malformed_arguments_limit: ['runtimeResultStopReasonToolMalformedArgumentsLimit', 'danger'],
  tool_same_action_limit: ['runtimeResultStopReasonToolSameActionLimit', 'warning'],
  tool_same_error_limit: ['runtimeResultStopReasonToolSameErrorLimit', 'danger'],
  tool_total_failed_limit: ['runtimeResultStopReasonToolTotalFailedLimit', 'danger'],
};

function stopReasonEntry(reason: string | undefined): StopReasonEntry | undefined {
  return reason !== undefined && Object.hasOwn(STOP_REASONS, reason) ? STOP_REASONS[reason] : undefined;
}

export function runtimeResultSeverity(result: AgentRuntimeResult): RuntimeResultSeverity {
  return result.severity ?? stopReasonEntry(result.stop_reason)?.[1] ?? 'info';
}

export type CreditLimit = 'total' | 'daily';

function texts(result: AgentRuntimeResult): string[] {
  const data = result.data;
  const error = data.error;
  const errorRecord = typeof error === 'object' && error !== null && !Array.isArray(error) ? (error as Record<string, unknown>) : undefined;
  return [
    result.stop_reason, result.title, result.summary, data.code, typeof error === 'string' ? error : undefined, data.message,
    errorRecord?.kind, errorRecord?.code, errorRecord?.error, errorRecord?.message,
  ].filter((value): value is string => typeof value === 'string');
}

/** Whether the run stopped on the workspace's total or daily credit limit, however the backend spelt it. */
export function creditLimitOf(result: AgentRuntimeResult): CreditLimit | undefined {
  const normalised = texts(result).map((text) => text.toUpperCase().replace(/[^A-Z0-9]+/g, '_'));
  if (normalised.some((text) => text.includes('TOTAL_CREDIT_LIMIT_REACHED'))) return 'total';
  if (normalised.some((text) => text.includes('DAILY_CREDIT_LIMIT_REACHED'))) return 'daily';
  return undefined;
}

export interface RuntimeResultTexts {
  title?: string;
  summary?: string;
}

export function runtimeResultTexts(result: AgentRuntimeResult, t: CardTranslate, aiBrandName: string): RuntimeResultTexts {
  const limit = creditLimitOf(result);
  if (limit === 'total') {
    return {
      title: t('runtimeResultStopReasonKephAITotalCreditLimitReached', { aiBrandName }),
      summary: t('runtimeResultKephAITotalCreditLimitSummary', { aiBrandName }),
    };
  }
  if (limit === 'daily') {
    return {
      title: t('runtimeResultStopReasonKephAIDailyCreditLimitReached', { aiBrandName }),
      summary: t('runtimeResultKephAIDailyCreditLimitSummary'),
    };
  }
  const entry = stopReasonEntry(result.stop_reason);
  const title = entry ? t(entry[0], { aiBrandName }) : result.stop_reason?.replace(/_/g, ' ');
  return { ...(title ? { title } : {}), ...(result.summary ? { summary: result.summary } : {}) };
}
