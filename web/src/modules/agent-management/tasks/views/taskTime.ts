const pad = (value: number) => String(value).padStart(2, '0');

/** A task's update time in local time: 3/7 09:05, with the year in front when it is not this year. */
export function taskTimeLabel(value: string | null, now: Date = new Date()): string {
  if (!value) return '';
  const time = new Date(value);
  if (Number.isNaN(time.getTime())) return '';
  const day = `${time.getMonth() + 1}/${time.getDate()} ${pad(time.getHours())}:${pad(time.getMinutes())}`;
  return time.getFullYear() === now.getFullYear() ? day : `${time.getFullYear()}/${day}`;
}

export const PREVIEW_WIDTH = 260;

/** Where the preview sits beside a row, kept inside the window. */
export function previewPosition(row: { right: number; top: number }, windowSize: { width: number; height: number }): { left: number; top: number } {
  return {
    left: Math.max(8, Math.min(row.right + 8, windowSize.width - PREVIEW_WIDTH - 12)),
    top: Math.max(8, Math.min(row.top, windowSize.height - 154)),
  };
}

/** How far and how long a clipped title scrolls: overflow / 48 s, kept within 1.8 s to 8 s. */
export function marqueeOf(overflowPx: number): { distance: number; durationMs: number } | null {
  if (overflowPx <= 0) return null;
  return { distance: overflowPx, durationMs: Math.round(Math.min(8000, Math.max(1800, (overflowPx / 48) * 1000))) };
}
