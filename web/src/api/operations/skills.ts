// Skills and tool servers.
import { defineFileOperation, defineOperation } from '../defineOperation';

export const fetchSkillList = defineOperation({ id: 'fetchSkillList', method: 'GET', path: '/api/v1/skills' });
export const createSkill = defineOperation({ id: 'createSkill', method: 'POST', path: '/api/v1/skills' });
export const fetchSkillDetail = defineOperation({ id: 'fetchSkillDetail', method: 'GET', path: '/api/v1/skills/{skill_uuid}' });
export const updateSkill = defineOperation({ id: 'updateSkill', method: 'PUT', path: '/api/v1/skills/{skill_uuid}' });
export const deleteSkill = defineOperation({ id: 'deleteSkill', method: 'DELETE', path: '/api/v1/skills/{skill_uuid}' });
/** Multipart upload: pass a FormData body. */
export const uploadSkill = defineOperation({ id: null, method: 'POST', path: '/api/v1/skills/upload' });
/** Multipart upload: pass a FormData body. */
export const putSkillPackage = defineOperation({ id: null, method: 'PUT', path: '/api/v1/skills/{skill_uuid}/package' });
export const getSkillsBySkillUuidPackageTree = defineOperation({ id: 'getSkillsBySkillUuidPackageTree', method: 'GET', path: '/api/v1/skills/{skill_uuid}/package/tree' });
export const getSkillsBySkillUuidPackageFile = defineOperation({ id: 'getSkillsBySkillUuidPackageFile', method: 'GET', path: '/api/v1/skills/{skill_uuid}/package/file' });
export const downloadSkillPackage = defineFileOperation({ id: null, method: 'GET', path: '/api/v1/skills/{skill_uuid}/package/download' });

export const fetchMcpServerList = defineOperation({ id: 'fetchMcpServerList', method: 'GET', path: '/api/v1/mcp/servers' });
export const createMcpServer = defineOperation({ id: 'createMcpServer', method: 'POST', path: '/api/v1/mcp/servers' });
export const fetchMcpServerDetail = defineOperation({ id: 'fetchMcpServerDetail', method: 'GET', path: '/api/v1/mcp/servers/{server_uuid}' });
export const updateMcpServer = defineOperation({ id: 'updateMcpServer', method: 'PUT', path: '/api/v1/mcp/servers/{server_uuid}' });
export const deleteMcpServer = defineOperation({ id: 'deleteMcpServer', method: 'DELETE', path: '/api/v1/mcp/servers/{server_uuid}' });
export const updateMcpServerStatus = defineOperation({ id: 'updateMcpServerStatus', method: 'PUT', path: '/api/v1/mcp/servers/{server_uuid}/status' });
export const getMcpServersByServerUuidTools = defineOperation({ id: 'getMcpServersByServerUuidTools', method: 'GET', path: '/api/v1/mcp/servers/{server_uuid}/tools' });
export const postMcpServersByServerUuidToolsDiscover = defineOperation({ id: 'postMcpServersByServerUuidToolsDiscover', method: 'POST', path: '/api/v1/mcp/servers/{server_uuid}/tools/discover' });
export const postMcpServersToolsDiscover = defineOperation({ id: 'postMcpServersToolsDiscover', method: 'POST', path: '/api/v1/mcp/servers/tools:discover' });
