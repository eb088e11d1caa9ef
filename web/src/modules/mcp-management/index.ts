export { fetchMcpServerList, MCP_LIST_PAGE_SIZE } from './api';
export { readMcpServerCard, maskUrlQuery, type McpServerCard, type McpTool, type RuntimeStatus } from './model/mcpServerCard';
export { McpServerConsoleLazy as McpServerConsole } from './views/McpServerConsoleLazy';
