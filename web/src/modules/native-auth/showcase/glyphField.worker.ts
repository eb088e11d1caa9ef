// The glyph field's frames, drawn off the page's main thread on the canvas it handed over.
import { createGlyphLoop, type FrameScheduler, type GlyphLoop } from './glyphFrame';

export type GlyphWorkerMessage =
  | { type: 'start'; canvas: OffscreenCanvas; playing: boolean }
  | { type: 'resize'; width: number; height: number; ratio: number; colour: string }
  | { type: 'pointer'; x: number; y: number };

interface WorkerScope {
  onmessage: ((event: MessageEvent<GlyphWorkerMessage>) => void) | null;
  requestAnimationFrame?: (callback: (time: number) => void) => number;
  cancelAnimationFrame?: (handle: number) => void;
}

const scope = self as unknown as WorkerScope;

const scheduler: FrameScheduler = {
  request: (callback) =>
    scope.requestAnimationFrame
      ? scope.requestAnimationFrame(callback)
      : (setTimeout(() => callback(performance.now()), 0) as unknown as number),
  cancel: (handle) => (scope.cancelAnimationFrame ? scope.cancelAnimationFrame(handle) : clearTimeout(handle)),
  now: () => performance.now(),
};

let loop: GlyphLoop | null = null;

scope.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'start') loop = createGlyphLoop(message.canvas, message.playing, scheduler);
  else if (message.type === 'resize') loop?.resize(message.width, message.height, message.ratio, message.colour);
  else loop?.pointer(message.x, message.y);
};
