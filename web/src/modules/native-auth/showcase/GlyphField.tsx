import { useEffect, useRef } from 'react';

import { createGlyphLoop, type GlyphLoop } from './glyphFrame';
import type { GlyphWorkerMessage } from './glyphField.worker';

interface FieldDriver {
  resize(width: number, height: number, ratio: number, colour: string): void;
  pointer(x: number, y: number): void;
  stop(): void;
}

/** Draws in a worker when the canvas can be handed over, else on the page. */
function startDriver(canvas: HTMLCanvasElement, playing: boolean): FieldDriver {
  if (typeof canvas.transferControlToOffscreen === 'function' && typeof Worker === 'function') {
    try {
      const offscreen = canvas.transferControlToOffscreen();
      const worker = new Worker(new URL('./glyphField.worker.ts', import.meta.url), { type: 'module' });
      const post = (message: GlyphWorkerMessage, transfer: Transferable[] = []) => worker.postMessage(message, transfer);
      post({ type: 'start', canvas: offscreen, playing }, [offscreen]);
      return {
        resize: (width, height, ratio, colour) => post({ type: 'resize', width, height, ratio, colour }),
        pointer: (x, y) => post({ type: 'pointer', x, y }),
        stop: () => worker.terminate(),
      };
    } catch {
      // The canvas stays the page's: drawn below.
    }
  }
  const loop: GlyphLoop = createGlyphLoop(canvas, playing, {
    request: (callback) => requestAnimationFrame(callback),
    cancel: (handle) => cancelAnimationFrame(handle),
    now: () => performance.now(),
  });
  return loop;
}

/**
 * The drifting glyph bands behind the showcase. While `playing` it draws at 24 frames per
 * second and follows the mouse; otherwise it draws one still frame and schedules nothing.
 */
export function GlyphField({ playing }: { playing: boolean }) {
  const holder = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const container = holder.current;
    if (!container) return;
    // A fresh canvas for every start: a canvas handed to a worker cannot be handed over twice.
    const canvas = document.createElement('canvas');
    canvas.className = 'native-auth-showcase__field';
    canvas.setAttribute('aria-hidden', 'true');
    container.replaceChildren(canvas);
    const driver = startDriver(canvas, playing);
    const resize = () => {
      driver.resize(container.clientWidth, container.clientHeight, Math.min(2, window.devicePixelRatio || 1), getComputedStyle(canvas).color);
    };
    resize();
    const observer = new ResizeObserver(resize);
    observer.observe(container);
    const onPointer = (event: PointerEvent) => {
      if (!playing || event.pointerType === 'touch') return;
      const box = container.getBoundingClientRect();
      const x = event.clientX - box.left;
      const y = event.clientY - box.top;
      if (x >= 0 && y >= 0 && x <= box.width && y <= box.height) driver.pointer(x, y);
    };
    window.addEventListener('pointermove', onPointer, { passive: true });
    return () => {
      observer.disconnect();
      window.removeEventListener('pointermove', onPointer);
      driver.stop();
      canvas.remove();
    };
  }, [playing]);

  return <div ref={holder} className="native-auth-showcase__field-holder" aria-hidden="true" />;
}
