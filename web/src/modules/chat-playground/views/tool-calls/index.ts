export { ToolCallCard, type ToolCallCardProps } from './ToolCallCard';
export { ToolCallGroup, type ToolCallGroupProps } from './ToolCallGroup';
