import { isRecord, readArray, readRecord, readString, readTrimmed } from '../../../../chat';
import { sceneOf, sourceIconOf } from './agentIcons';

export const INVALID_TEMPLATE_REPLY = 'Invalid agent template response';
export const TEMPLATE_ID_REQUIRED = 'templateId is required';

/** A service template (quick-list entry, or a detail with its profile texts). */
export interface AgentTemplate {
  templateId: string;
  name: string;
  description: string;
  language: string;
  tags: string[];
  type: string;
  scene: string;
  icon: string;
  soul: string;
  restriction: string;
}

/** A profile text: a string, or {content | text | value, path}. */
function profileText(value: unknown): string {
  const direct = readString(value);
  if (direct !== undefined) return direct;
  const record = readRecord(value);
  return readString(record?.content) ?? readString(record?.text) ?? readString(record?.value) ?? '';
}

export function agentTemplateOf(value: unknown, position: number): AgentTemplate | undefined {
  const row = readRecord(value);
  const templateId = readTrimmed(row?.template_id);
  const name = readTrimmed(row?.name);
  if (!row || templateId === undefined || name === undefined) return undefined;
  const meta = readRecord(row.meta_json) ?? {};
  const scene = sceneOf(meta);
  return {
    templateId,
    name,
    description: readTrimmed(row.description) ?? '',
    language: readTrimmed(row.language) ?? '',
    tags: (readArray(row.tags) ?? []).map((tag) => readTrimmed(tag)).filter((tag): tag is string => tag !== undefined),
    type: readTrimmed(row.type) ?? 'agent',
    scene,
    icon: sourceIconOf(meta, scene, position),
    soul: profileText(row.soul),
    restriction: profileText(row.restriction),
  };
}

/** The quick list: an array, or an object with `data` or `items`; rows without id or name dropped. */
export function templateQuickListOf(reply: unknown): AgentTemplate[] {
  const rows = readArray(reply) ?? (isRecord(reply) ? (readArray(reply.data) ?? readArray(reply.items)) : undefined) ?? [];
  return rows.map((row, index) => agentTemplateOf(row, index)).filter((row): row is AgentTemplate => row !== undefined);
}

export function templateDetailOf(reply: unknown): AgentTemplate {
  const template = agentTemplateOf(reply, 0);
  if (!template) throw new Error(INVALID_TEMPLATE_REPLY);
  return template;
}
