export { CanvasBlockView, CanvasView } from './CanvasView';
export { CANVAS_BLOCK_REGISTRY, checkCanvasBlockRegistry } from './canvasBlockRegistry';
