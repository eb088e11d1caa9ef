import { useEffect, useRef } from 'react';

const GLYPHS = ['>', '+', 'o', '/', '−'] as const;
const CELL = 12;
const FRAME_MS = 1_000 / 24;
const TRAIL_POINTS = 12;
const TRAIL_SPACING = 12;
const TRAIL_FADE_MS = 900;

interface TrailPoint {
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
function drawFrame(context: CanvasRenderingContext2D, width: number, height: number, now: number, trail: readonly TrailPoint[]): void {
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

/**
 * The drifting glyph bands behind the showcase. While `playing` it draws at 24 frames per
 * second and follows the mouse; otherwise it draws one still frame and schedules nothing.
 */
export function GlyphField({ playing }: { playing: boolean }) {
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext('2d');
    if (!canvas || !context) return;
    const trail: TrailPoint[] = [];
    let width = 0;
    let height = 0;
    let frame = 0;
    let last = 0;
    const started = performance.now();

    const resize = () => {
      const ratio = Math.min(2, window.devicePixelRatio || 1);
      width = canvas.clientWidth;
      height = canvas.clientHeight;
      canvas.width = Math.max(1, Math.round(width * ratio));
      canvas.height = Math.max(1, Math.round(height * ratio));
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      context.font = `${CELL - 2}px ui-monospace, monospace`;
      context.textAlign = 'center';
      context.textBaseline = 'middle';
      context.fillStyle = getComputedStyle(canvas).color;
    };
    resize();
    drawFrame(context, width, height, playing ? 0 : 6_000, trail);
    if (!playing) {
      const observer = new ResizeObserver(() => {
        resize();
        drawFrame(context, width, height, 6_000, trail);
      });
      observer.observe(canvas);
      return () => observer.disconnect();
    }

    // Only the frames that draw are asked for: a wait until the next one is due, then the
    // frame itself, so the page is not kept producing frames at the display's rate.
    let timer = 0;
    const step = (time: number) => {
      last = time;
      drawFrame(context, width, height, time - started, trail);
      timer = window.setTimeout(() => {
        frame = requestAnimationFrame(step);
      }, Math.max(0, FRAME_MS - (performance.now() - last) - 4));
    };
    frame = requestAnimationFrame(step);
    const observer = new ResizeObserver(resize);
    observer.observe(canvas);

    const onPointer = (event: PointerEvent) => {
      if (event.pointerType === 'touch') return;
      const box = canvas.getBoundingClientRect();
      const point = { x: event.clientX - box.left, y: event.clientY - box.top, at: performance.now() - started };
      if (point.x < 0 || point.y < 0 || point.x > box.width || point.y > box.height) return;
      const previous = trail[trail.length - 1];
      if (previous && Math.hypot(point.x - previous.x, point.y - previous.y) < TRAIL_SPACING) return;
      trail.push(point);
      if (trail.length > TRAIL_POINTS) trail.shift();
    };
    window.addEventListener('pointermove', onPointer, { passive: true });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
      observer.disconnect();
      window.removeEventListener('pointermove', onPointer);
    };
  }, [playing]);

  return <canvas ref={canvasRef} className="native-auth-showcase__field" aria-hidden="true" />;
}
