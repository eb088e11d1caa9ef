// Chart colours: each series takes the palette colour of its index; fills are mixed with the
// surface so stacked bars stay readable in both themes.
import { chartPalette } from '../../../theme';

function channels(hex: string): [number, number, number] | null {
  const match = /^#?([0-9a-f]{6})$/i.exec(hex.trim());
  if (!match) return null;
  const value = parseInt(match[1]!, 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

export function paletteColor(index: number): string {
  return chartPalette[((index % chartPalette.length) + chartPalette.length) % chartPalette.length]!;
}

/** `color` mixed `weight` with `surface`, at `alpha` opacity. */
export function mixWithSurface(color: string, surface: string, weight = 0.82, alpha = 0.86): string {
  const a = channels(color);
  const b = channels(surface) ?? [255, 255, 255];
  if (!a) return color;
  const mix = a.map((channel, i) => Math.round(channel * weight + b[i]! * (1 - weight)));
  return `rgba(${mix[0]}, ${mix[1]}, ${mix[2]}, ${alpha})`;
}
