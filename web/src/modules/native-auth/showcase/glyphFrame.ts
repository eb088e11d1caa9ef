// The glyph field's drawing: two drifting bands of glyphs on a 12-pixel grid and a short trail
// behind the pointer. It runs in a worker on an offscreen canvas where the browser allows it,
// so its frames cost the page's main thread nothing, and on the page's canvas otherwise.

export type GlyphContext = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export const GLYPHS = ['>', '+', 'o', '/', '−'] as const;
export const CELL = 12;
export const FRAME_MS = 1_000 / 24;
export const TRAIL_POINTS = 12;
export const TRAIL_SPACING = 12;
const TRAIL_FADE_MS = 900;

export interface TrailPoint {
  x: number;
  y: number;
  at: number;
}

function hash(a: number, b: number, c: number): number {
  let h = (a * 374_761_393 + b * 668_265_263 + c * 2_147_483_647) | 0;
  h = Math.imul(h ^ (h >>> 13), 1_274_126_177);
  return ((h ^ (h >>> 16)) >>> 0) / 4_294_967_296;
}

/** Draws one frame of the two bands and the pointer trail at time `now`. */
export function drawFrame(context: GlyphContext, width: number, height: number, now: number, trail: readonly TrailPoint[]): void {
  context.clearRect(0, 0, width, height);
  const columns = Math.ceil(width / CELL);
  const rows = Math.ceil(height / CELL);
  const bands = [
    { center: 0.28, amplitude: 0.06, speed: 0.00021, half: 4.5 },
    { center: 0.72, amplitude: 0.05, speed: -0.00017, half: 3.5 },
  ];
  const tick = Math.floor(now / 420);
  for (const band of bands) {
    for (let column = 0; column < columns; column += 1) {
      const wave = Math.sin(column * 0.09 + now * band.speed) + 0.5 * Math.sin(column * 0.031 - now * band.speed * 1.7);
      const centerRow = (band.center + band.amplitude * wave) * rows;
      const first = Math.max(0, Math.floor(centerRow - band.half));
      const last = Math.min(rows - 1, Math.ceil(centerRow + band.half));
      for (let row = first; row <= last; row += 1) {
        const distance = Math.abs(row - centerRow) / band.half;
        if (distance >= 1) continue;
        const noise = hash(column, row, tick);
        if (noise > 0.78 - distance * 0.5) continue;
        context.globalAlpha = (1 - distance) * 0.55;
        context.fillText(GLYPHS[Math.floor(noise * GLYPHS.length * 7) % GLYPHS.length] ?? '+', column * CELL + CELL / 2, row * CELL + CELL / 2);
      }
    }
  }
  for (const point of trail) {
    const age = (now - point.at) / TRAIL_FADE_MS;
    if (age >= 1) continue;
    context.globalAlpha = (1 - age) * 0.9;
    const column = Math.floor(point.x / CELL);
    const row = Math.floor(point.y / CELL);
    for (let dx = -1; dx <= 1; dx += 1) {
      for (let dy = -1; dy <= 1; dy += 1) {
        if (hash(column + dx, row + dy, point.at) > 0.55) continue;
        context.fillText(GLYPHS[(column + row + dx + dy + 10) % GLYPHS.length] ?? 'o', (column + dx) * CELL + CELL / 2, (row + dy) * CELL + CELL / 2);
      }
    }
  }
  context.globalAlpha = 1;
}

export interface FrameScheduler {
  request(callback: (time: number) => void): number;
  cancel(handle: number): void;
  now(): number;
}

export interface GlyphLoop {
  resize(width: number, height: number, ratio: number, colour: string): void;
  pointer(x: number, y: number): void;
  stop(): void;
}

/** Still time of a field that may not move: one fixed frame. */
export const STILL_TIME = 6_000;

/**
 * Draws on `canvas`: while `playing` at 24 frames per second (asking only for the frames it
 * draws), otherwise one still frame per size, with nothing scheduled.
 */
export function createGlyphLoop(canvas: HTMLCanvasElement | OffscreenCanvas, playing: boolean, scheduler: FrameScheduler): GlyphLoop {
  const context = canvas.getContext('2d') as GlyphContext | null;
  const trail: TrailPoint[] = [];
  const started = scheduler.now();
  let width = 0;
  let height = 0;
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let stopped = false;

  const draw = (time: number) => {
    if (context && width > 0 && height > 0) drawFrame(context, width, height, time, trail);
  };
  const step = (time: number) => {
    if (stopped) return;
    const last = scheduler.now();
    draw(time - started);
    timer = setTimeout(() => {
      frame = scheduler.request(step);
    }, Math.max(0, FRAME_MS - (scheduler.now() - last) - 4));
  };
  if (playing) frame = scheduler.request(step);

  return {
    resize(nextWidth, nextHeight, ratio, colour) {
      width = nextWidth;
      height = nextHeight;
      canvas.width = Math.max(1, Math.round(width * ratio));
      canvas.height = Math.max(1, Math.round(height * ratio));
      if (!context) return;
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      context.font = `${CELL - 2}px ui-monospace, monospace`;
      context.textAlign = 'center';
      context.textBaseline = 'middle';
      context.fillStyle = colour;
      if (!playing) draw(STILL_TIME);
    },
    pointer(x, y) {
      if (!playing) return;
      const point = { x, y, at: scheduler.now() - started };
      const previous = trail[trail.length - 1];
      if (previous && Math.hypot(point.x - previous.x, point.y - previous.y) < TRAIL_SPACING) return;
      trail.push(point);
      if (trail.length > TRAIL_POINTS) trail.shift();
    },
    stop() {
      stopped = true;
      scheduler.cancel(frame);
      clearTimeout(timer);
    },
  };
}
