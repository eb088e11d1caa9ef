import { useEffect, useRef } from 'react';

// A small isometric monitor drawn pixel by pixel, in the theme's colours.

const SCREEN_W = 144;
const SCREEN_H = 64;
const LINE = [20, 17, 19, 12, 15, 9, 13, 11, 16];
const BARS = [12, 16, 18, 16, 11, 7];

interface Palette {
  screen: string;
  grid: string;
  primary: string;
  secondary: string;
  tertiary: string;
  body: string;
  edge: string;
  shade: string;
}

function readPalette(): Palette {
  const style = getComputedStyle(document.documentElement);
  const read = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  const secondary = read('--color-tag-gray-muted', '#eceef1');
  return {
    screen: read('--color-surface-default', '#fefefe'),
    grid: read('--color-border-default', '#dfe2e7'),
    primary: read('--color-status-idle', '#2ea36b'),
    secondary,
    tertiary: read('--color-tag-green-muted', '#def3e7'),
    body: secondary,
    edge: read('--color-text-secondary', '#5c6470'),
    shade: read('--color-border-strong', '#c5cad2'),
  };
}

/** The angle of a point around the disc's centre, clockwise from the top, as a share of a turn. */
function turnShare(dx: number, dy: number): number {
  const angle = Math.atan2(dx, -dy);
  return (angle < 0 ? angle + 2 * Math.PI : angle) / (2 * Math.PI);
}

function drawScreen(context: CanvasRenderingContext2D, palette: Palette): void {
  context.fillStyle = palette.screen;
  context.fillRect(0, 0, SCREEN_W, SCREEN_H);
  context.fillStyle = palette.grid;
  context.fillRect(72, 4, 1, 56);
  for (let y = 32 - 23; y <= 32 + 23; y += 1) {
    for (let x = 35 - 23; x <= 35 + 23; x += 1) {
      const dx = x - 35;
      const dy = y - 32;
      if (dx * dx + dy * dy > 23 * 23) continue;
      const share = turnShare(dx, dy);
      context.fillStyle = share < 0.42 ? palette.primary : share < 0.76 ? palette.secondary : palette.tertiary;
      context.fillRect(x, y, 1, 1);
    }
  }
  context.fillStyle = palette.grid;
  for (const y of [16, 27, 47, 59]) context.fillRect(80, y, 60, 1);
  context.strokeStyle = palette.primary;
  context.lineWidth = 2;
  context.lineJoin = 'round';
  context.lineCap = 'round';
  context.beginPath();
  LINE.forEach((y, i) => (i === 0 ? context.moveTo(82 + 7 * i, y) : context.lineTo(82 + 7 * i, y)));
  context.stroke();
  context.fillStyle = palette.secondary;
  BARS.forEach((height, i) => context.fillRect(82 + 10 * i, 58 - height, 6, height));
}

function polygon(context: CanvasRenderingContext2D, points: ReadonlyArray<readonly [number, number]>, colour: string): void {
  context.fillStyle = colour;
  context.beginPath();
  points.forEach(([x, y], i) => (i === 0 ? context.moveTo(x, y) : context.lineTo(x, y)));
  context.closePath();
  context.fill();
}

function drawMonitor(canvas: HTMLCanvasElement): void {
  const context = canvas.getContext('2d');
  if (!context) return;
  const palette = readPalette();
  const screen = document.createElement('canvas');
  screen.width = SCREEN_W;
  screen.height = SCREEN_H;
  const screenContext = screen.getContext('2d');
  if (!screenContext) return;
  drawScreen(screenContext, palette);
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, canvas.width, canvas.height);
  // Base, stand and case behind the screen.
  polygon(context, [[22, 96], [62, 84], [96, 96], [56, 110]], palette.shade);
  polygon(context, [[50, 84], [60, 81], [60, 94], [50, 97]], palette.edge);
  polygon(context, [[1, 14], [92, 43], [92, 99], [1, 70]], palette.edge);
  polygon(context, [[2, 15], [90, 43.5], [90, 97], [2, 68]], palette.body);
  context.imageSmoothingEnabled = false;
  context.setTransform(0.6, 0.195, 0, 0.72, 3.8, 16.68);
  context.drawImage(screen, 0, 0);
  context.setTransform(1, 0, 0, 1, 0, 0);
}

export function HeroTerminal() {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const element = canvas.current;
    if (!element) return;
    drawMonitor(element);
    const observer = new MutationObserver(() => drawMonitor(element));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['style', 'class', 'data-theme'] });
    return () => observer.disconnect();
  }, []);
  return <canvas ref={canvas} className="agents-page__hero-terminal" width={100} height={112} aria-hidden="true" />;
}
