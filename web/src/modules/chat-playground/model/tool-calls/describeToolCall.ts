import type { ToolCallNode } from '../../../../chat';
import { toolActionKind, toolDisplayStatus } from './toolActionKind';

/** The chat namespace's translator, as the cards receive it. */
export type CardTranslate = (key: string, options?: Record<string, unknown>) => string;

export interface ToolCallDescription {
  label: string;
  detail: string;
  isCommand: boolean;
}

const BROWSER_TOOLS: ReadonlySet<string> = new Set(['browser_open', 'browser_observe', 'browser_act', 'browser_set_cookies', 'browser_close']);
const BROWSER_CODE = /^(?:browser_[a-z_]+|stale_browser_ref)$/;

export function toolCallLabel(node: Pick<ToolCallNode, 'toolName' | 'status' | 'approval'>, t: CardTranslate): string {
  const kind = toolActionKind(node.toolName);
  const status = toolDisplayStatus(node);
  if (status === 'active' || status === 'completed') return t(`toolAction.${kind}.${status}`);
  return t(`toolActionStatus.${status}`, { action: t(`toolAction.${kind}.label`) });
}

/** The error code of a failed browser tool's structured result, when the result names one. */
export function browserErrorCode(node: Pick<ToolCallNode, 'toolName' | 'status' | 'output'>): string | undefined {
  if (node.status !== 'failed' || !node.output || !node.toolName || !BROWSER_TOOLS.has(node.toolName)) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(node.output);
  } catch {
    return undefined;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return undefined;
  const result = parsed as Record<string, unknown>;
  if (result.schema_version !== 'browser-tool-result@1' || result.status !== 'error' || result.tool !== node.toolName) return undefined;
  const error = result.error;
  if (typeof error !== 'object' || error === null) return undefined;
  const code = (error as Record<string, unknown>).code;
  return typeof code === 'string' && BROWSER_CODE.test(code) ? code : undefined;
}

function detailOf(node: Pick<ToolCallNode, 'command' | 'title' | 'toolName'>): string {
  const text = node.command?.trim() || node.title.trim();
  if (!text) return '';
  const toolName = node.toolName?.trim() ?? '';
  if (toolName && text === toolName && toolActionKind(toolName) !== 'operation') return '';
  if (toolName && text.startsWith(`${toolName}(`) && text.endsWith(')')) {
    const args = text.slice(toolName.length + 1, -1).trim();
    return args.startsWith('{') || args.startsWith('[') ? '' : args;
  }
  return text.startsWith('{') || text.startsWith('[') ? '' : text;
}

export function describeToolCall(node: ToolCallNode, t: CardTranslate): ToolCallDescription {
  let label = toolCallLabel(node, t);
  const code = browserErrorCode(node);
  if (code) label = t(`browserError.${code}`, { defaultValue: label });
  return { label, detail: detailOf(node), isCommand: toolActionKind(node.toolName) === 'command' };
}
