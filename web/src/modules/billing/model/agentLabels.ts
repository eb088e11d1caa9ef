// Agent names and avatars for the usage views, read from the summary reply.
import { firstTextOf, recordOf } from './records';

export interface AgentLabel {
  agentUuid: string;
  name: string | null;
  avatarUrl: string | null;
}

const IMAGE_KEYS = ['icon_url', 'iconUrl', 'image_url', 'imageUrl', 'url'] as const;

function safeImage(value: string | null): string | null {
  if (!value) return null;
  try {
    const url = new URL(value);
    return url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

function customImage(iconConfig: unknown): string | null {
  const config = recordOf(iconConfig);
  if (config.type !== 'custom') return null;
  const custom = recordOf(config.custom);
  return safeImage(firstTextOf(...IMAGE_KEYS.map((key) => custom[key]), ...IMAGE_KEYS.map((key) => config[key])));
}

export function readAgentLabels(reply: unknown): AgentLabel[] {
  const data = recordOf(reply).data;
  const labels: AgentLabel[] = [];
  for (const item of Array.isArray(data) ? data.slice(0, 1000) : []) {
    const record = recordOf(item);
    const agentUuid = firstTextOf(record.agent_uuid, record.uuid);
    if (!agentUuid) continue;
    labels.push({ agentUuid, name: firstTextOf(record.name), avatarUrl: customImage(record.icon_config) });
  }
  return labels;
}
