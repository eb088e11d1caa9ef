export { isRenderableCardSpec } from './readCardSpec';
