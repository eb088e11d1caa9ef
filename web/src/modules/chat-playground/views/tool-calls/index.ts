export { renderPresetIcon } from './renderPresetIcon';
export { ToolCallCard, type ToolCallCardProps } from './ToolCallCard';
export { ToolCallGroup, type ToolCallGroupProps } from './ToolCallGroup';
export { describeToolCall, type ToolCallDescription } from '../../model/tool-calls/describeToolCall';
export { parseIconConfig, toolIconPresets, type ParsedIconConfig, type ToolIconTone } from '../../model/tool-calls/parseIconConfig';
