export interface CaptchaPoint {
  x: number;
  y: number;
}

export const CAPTCHA_WIDTH = 300;
export const CAPTCHA_HEIGHT = 240;
export const MAX_CAPTCHA_POINTS = 5;

/** A click on the shown picture in picture coordinates, or null when the picture has no size. */
export function captchaPointAt(offsetX: number, offsetY: number, shownWidth: number, shownHeight: number): CaptchaPoint | null {
  if (!(shownWidth > 0) || !(shownHeight > 0)) return null;
  const clamp = (value: number, max: number) => Math.min(max, Math.max(0, value));
  return {
    x: clamp(Math.round((CAPTCHA_WIDTH * offsetX) / shownWidth), CAPTCHA_WIDTH - 1),
    y: clamp(Math.round((CAPTCHA_HEIGHT * offsetY) / shownHeight), CAPTCHA_HEIGHT - 1),
  };
}

export function captchaDots(points: readonly CaptchaPoint[]): string {
  return points.flatMap((point) => [point.x, point.y]).join(',');
}
