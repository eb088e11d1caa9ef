import type { ToolCallNode } from '../../../../chat';

export type ToolActionKind =
  | 'readFile'
  | 'readSkill'
  | 'listDirectory'
  | 'search'
  | 'generateImage'
  | 'uploadAttachment'
  | 'editFile'
  | 'command'
  | 'query'
  | 'operation';

export type ToolDisplayStatus = ToolCallNode['status'] | 'awaitingConfirmation';

const KIND_BY_TOOL: Readonly<Record<string, ToolActionKind>> = {
  read_file: 'readFile',
  read_skill_file: 'readFile',
  read_skill: 'readSkill',
  list_dir: 'listDirectory',
  web_search: 'search',
  grep: 'search',
  glob: 'search',
  generate_image: 'generateImage',
  upload_session_asset: 'uploadAttachment',
  write_file: 'editFile',
  edit_file: 'editFile',
  apply_patch: 'editFile',
  bash: 'command',
  exec: 'command',
  shell: 'command',
  exec_command: 'command',
  'ozk.data.query': 'query',
  'ozk.data.simple_query_file': 'query',
};

export function toolActionKind(toolName: string | undefined): ToolActionKind {
  const name = toolName?.trim().toLowerCase() ?? '';
  return Object.hasOwn(KIND_BY_TOOL, name) ? (KIND_BY_TOOL[name] as ToolActionKind) : 'operation';
}

/** A running or pending call whose approval is still open waits for the user, whatever its own status says. */
export function toolDisplayStatus(node: Pick<ToolCallNode, 'status' | 'approval'>): ToolDisplayStatus {
  if ((node.status === 'active' || node.status === 'pending') && node.approval?.state === 'pending') return 'awaitingConfirmation';
  return node.status;
}
