export { moduleRoutes, publicModuleRoutes } from './routes';
export { parseIconConfig, toolIconPresets, type ParsedIconConfig, type ToolIconTone } from './model/tool-calls/parseIconConfig';
export { downloadViaAnchor, saveFileNatively, saveOrDownload } from './save';
export { renderPresetIcon } from './views/tool-calls/renderPresetIcon';
