// The creation wizard's requests: service templates, the copilot stream, the name check and the
// create request. Replies are read into the model's records here, where they enter.
import { createAgent, envelopeHeaders, getAgentsNameCheck, getAgentTemplate, getAgentTemplatesQuickList, streamAgentCopilot } from '../../api';
import { STREAM_TIMEOUT_MS, streamText } from '../../http';
import { readRecord } from '../../chat';
import { AGENT_PROFILE_TOO_LONG } from './model/agentProfile';
import { TEMPLATE_ID_REQUIRED, templateDetailOf, templateQuickListOf, type AgentTemplate } from './model/wizard/agentTemplate';
import type { CreateAgentBody } from './model/wizard/wizardRules';

export const COPILOT_SKILLS = ['agent-definition-generator'];

export async function loadAgentTemplates(): Promise<AgentTemplate[]> {
  return templateQuickListOf(await getAgentTemplatesQuickList(undefined, { showErrorToast: false }));
}

export async function loadAgentTemplate(templateId: string): Promise<AgentTemplate> {
  const id = templateId.trim();
  if (!id) throw new Error(TEMPLATE_ID_REQUIRED);
  return templateDetailOf(await getAgentTemplate({ template_id: id }, undefined, { showErrorToast: false }));
}

/** The copilot's raw event text as it arrives; the idle time-out is re-armed by every piece. */
export function streamCopilotText(prompt: string, signal: AbortSignal): AsyncGenerator<string, void, undefined> {
  return streamText(streamAgentCopilot.path, {
    method: 'POST',
    body: { prompt, skills: COPILOT_SKILLS },
    credentials: 'include',
    headers: envelopeHeaders({}, { Accept: 'text/event-stream' }),
    timeoutMs: STREAM_TIMEOUT_MS,
    showErrorToast: false,
    signal,
  });
}

/** True when another agent already has this name. */
export async function isAgentNameTaken(name: string): Promise<boolean> {
  const reply = readRecord(await getAgentsNameCheck({ name: name.trim() }, { showErrorToast: false }));
  return reply?.exists === true || reply?.available === false;
}

/** Creates the agent in the workspace the creation started in; the profile length error stays quiet. */
export async function createAgentRecord(body: CreateAgentBody, workspaceUuid: string): Promise<unknown> {
  return createAgent(body, { workspaceUuid, suppressErrorToastCodes: [AGENT_PROFILE_TOO_LONG] });
}
