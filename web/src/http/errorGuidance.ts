// Short statements and advice for the backend error codes users meet most, instead of the
// backend's raw message. Texts live in the `common` namespace under httpError.codes/guidance.
import { isHttpError } from './HttpError';

export const ERROR_GUIDANCE: Readonly<Record<string, string>> = {
  agent_limit_exceeded: 'checkAgentQuota',
  ai_service_not_enabled: 'enableAiService',
  cost_center_balance_insufficient: 'topUpBalance',
  delivery_target_hidden: 'selectDeliveryTarget',
  expired_auth_token: 'signInAgain',
  pellan_connector_failed: 'retryLater',
  pellan_connector_offline: 'checkConnectorStatus',
  pellan_connector_response_too_large: 'narrowQuery',
  pellan_inner_failed: 'retryLater',
  invalid_auth_token: 'signInAgain',
  invalid_request_body: 'checkInput',
  mcp_discover_failed: 'retryLater',
  missing_auth_token: 'signInAgain',
  missing_required_fields: 'checkInput',
  permission_denied: 'requestPermission',
  request_body_too_large: 'reduceRequestSize',
  resource_not_found: 'checkResource',
  session_not_found: 'checkResource',
  session_not_writable: 'writableSession',
  skill_name_already_exists: 'existingSkill',
  subscriber_not_in_session: 'joinSession',
  system_admin_disabled: 'checkAdminService',
  workspace_not_found: 'checkWorkspace',
};

export interface ErrorGuidance {
  titleKey: string;
  descriptionKey: string;
}

const AI_SERVICE_TOKEN = 'pn.NotEnabledAiRobotServer';
// The token standing alone: after the start, white space or a colon; before the end, white
// space or a colon.
const AI_SERVICE_TOKEN_ALONE = /(?:^|[\s:：])pn\.NotEnabledAiRobotServer(?=$|[\s:：])/;

function guidanceCode(code: string, message: string): string {
  if (code === AI_SERVICE_TOKEN) return 'ai_service_not_enabled';
  if (code === 'pellan_connector_failed' && AI_SERVICE_TOKEN_ALONE.test(message)) return 'ai_service_not_enabled';
  return code;
}

/** The statement and advice keys for an HttpError's backend error code, or null. */
export function errorGuidanceFor(error: unknown): ErrorGuidance | null {
  if (!isHttpError(error) || !error.errorCode) return null;
  const code = guidanceCode(error.errorCode, error.backendMessage ?? error.message);
  const guidance = Object.prototype.hasOwnProperty.call(ERROR_GUIDANCE, code) ? ERROR_GUIDANCE[code] : undefined;
  return guidance ? { titleKey: `httpError.codes.${code}`, descriptionKey: `httpError.guidance.${guidance}` } : null;
}
