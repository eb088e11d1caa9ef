// The icon configuration reader and the preset icons are the tool-call cards' own.
export { parseIconConfig, toolIconPresets, type ParsedIconConfig, type ToolIconTone } from '../../chat-playground';
