import { assertCanvasBlockRegistry } from '../../model/canvas/canvasRegistryCheck';
import type { CanvasBlockComponent } from './CanvasBlockFrame';
import { AgentChartBlock, AgentMetricsBlock, AgentQueryLedgerBlock, AgentTableBlock } from './CanvasDataBlocks';
import { AgentActionsBlock, AgentApprovalListBlock, AgentEvidenceBlock, AgentFindingsBlock, AgentInvestigationFlowBlock } from './CanvasListBlocks';
import { AgentNoteBlock, AgentPlatformLinkBlock, AgentStatusBlock, AgentSummaryBlock } from './CanvasTextBlocks';

/** The component of each canvas block, by the element type the engine writes into canvas specs. */
export const CANVAS_BLOCK_REGISTRY: Readonly<Record<string, CanvasBlockComponent>> = {
  AgentStatusBlock,
  AgentSummaryBlock,
  AgentMetricsBlock,
  AgentChartBlock,
  AgentTableBlock,
  AgentInvestigationFlowBlock,
  AgentQueryLedgerBlock,
  AgentPlatformLinkBlock,
  AgentFindingsBlock,
  AgentEvidenceBlock,
  AgentActionsBlock,
  AgentApprovalListBlock,
  AgentNoteBlock,
};

// Checked when the canvas code loads: a block type without its component is a build fault, not a blank block.
assertCanvasBlockRegistry(CANVAS_BLOCK_REGISTRY);

export function checkCanvasBlockRegistry(): void {
  assertCanvasBlockRegistry(CANVAS_BLOCK_REGISTRY);
}
