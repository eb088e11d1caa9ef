// Skills with their packages, and the workspace's tool servers with their tools.
import { answer, answerList, answerRecord, type MockHandlerMap } from '../mockHandlers';

const SKILL_DOC = `---
name: release-notes
description: Drafts release notes from the merged changes of a milestone.
---

# Release notes

1. Collect the merged changes of the milestone.
2. Group them by area and write one line per change.
`;

const SKILL = {
  uuid: 'skill_mock_1',
  id: 'release-notes',
  name: 'release-notes',
  alias: 'Release notes',
  description: 'Drafts release notes from the merged changes of a milestone.',
  scope: 'workspace',
  source_type: 'package',
  status: 'active',
  tags: ['writing'],
  metadata: { icon: 'skill-1' },
  file_content: SKILL_DOC,
  original_is_zip: true,
  original_filename: 'release-notes.zip',
  package_filename: 'release-notes.zip',
  workspace_uuid: 'ws_mock_1',
  created_by: 'user:acnt_mock_1',
  updated_by: 'user:acnt_mock_1',
  created_at: '',
  updated_at: '',
};

const SERVER = {
  server_uuid: 'mcp_mock_1',
  name: 'issue-tracker',
  config_json: { mcpServers: { 'issue-tracker': { transport: 'streamable-http', url: 'https://mcp.tracker.example.com/mcp' } } },
  is_enabled: true,
  runtime_status: 'ready',
  connection_status: 'connected',
  tool_count: 3,
  scope: 'workspace',
  created_at: '',
  updated_at: '',
};

const TOOL = { name: 'search_issues', description: 'Finds issues by text, label or assignee.' };

export function skillMocks(): MockHandlerMap {
  return {
    fetchSkillList: answerList({ data: [SKILL], pageInfo: { pageIndex: 1, pageSize: 20, totalCount: 0 } }),
    createSkill: answer(SKILL),
    fetchSkillDetail: answerRecord(SKILL, 'skill_uuid'),
    updateSkill: answerRecord(SKILL, 'skill_uuid'),
    deleteSkill: () => null,
    getSkillsBySkillUuidPackageTree: (args) => ({
      uuid: String(args.pathParams.skill_uuid ?? ''),
      name: SKILL.name,
      original_is_zip: true,
      tree: [
        { path: 'SKILL.md', type: 'file', size: SKILL_DOC.length, content_type: 'text/markdown' },
        { path: 'templates/notes.md', type: 'file', size: 64, content_type: 'text/markdown' },
      ],
    }),
    getSkillsBySkillUuidPackageFile: (args) => {
      const path = typeof args.query?.path === 'string' ? args.query.path : 'SKILL.md';
      const content = path === 'SKILL.md' ? SKILL_DOC : '## {{milestone}}\n\n- {{change}}\n';
      return { path, content, content_type: 'text/markdown', truncated: false };
    },
    fetchMcpServerList: answerList({ servers: [SERVER], pageInfo: { pageIndex: 1, pageSize: 24, totalCount: 0 } }, 'servers'),
    createMcpServer: answer(SERVER),
    fetchMcpServerDetail: answer(SERVER),
    updateMcpServer: answer(SERVER),
    deleteMcpServer: () => null,
    updateMcpServerStatus: (args) => {
      const enabled = (args.body as { enabled?: unknown } | undefined)?.enabled;
      return { ...answer(SERVER)(args) as Record<string, unknown>, is_enabled: enabled !== false };
    },
    getMcpServersByServerUuidTools: answerList({ data: [TOOL], pageInfo: { pageIndex: 1, pageSize: 20, totalCount: 3 } }),
    postMcpServersByServerUuidToolsDiscover: answer({ data: [TOOL, { name: 'create_issue', description: 'Opens an issue with a title and body.' }] }),
    postMcpServersToolsDiscover: answer({ status: 'success', items: [{ mcp_uuid: 'mcp_mock_1', status: 'success', count: 2, reason: '', data: [TOOL] }], success_count: 1, failed_count: 0, total: 1 }),
  };
}
