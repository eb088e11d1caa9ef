// Tools of one server come in pages of 100; reading stops at an empty page, when the pages
// read cover the total, or (without a total) at a short page.
import type { McpTool } from './mcpServerCard';

export const TOOL_PAGE_SIZE = 100;
// A backend that never ends its list must not keep the console reading forever.
const MAX_TOOL_PAGES = 200;

export interface ToolPage {
  tools: McpTool[];
  totalCount: number | null;
}

export async function loadAllTools(fetchPage: (page: number, pageSize: number) => Promise<ToolPage>): Promise<McpTool[]> {
  const tools: McpTool[] = [];
  for (let page = 1; page <= MAX_TOOL_PAGES; page += 1) {
    const answer = await fetchPage(page, TOOL_PAGE_SIZE);
    if (answer.tools.length === 0) break;
    tools.push(...answer.tools);
    if (answer.totalCount !== null) {
      if (page * TOOL_PAGE_SIZE >= answer.totalCount) break;
    } else if (answer.tools.length < TOOL_PAGE_SIZE) break;
  }
  return tools;
}
