import { describe, expect, it } from 'vitest';

import { captchaDots, captchaPointAt } from './captchaPoints';
import { secondsLeft } from './SmsCodeRow';

describe('captcha points', () => {
  it.each([
    [0, 0, 600, 480, { x: 0, y: 0 }],
    [600, 480, 600, 480, { x: 299, y: 239 }],
    [599, 479, 600, 480, { x: 299, y: 239 }],
    [300, 240, 600, 480, { x: 150, y: 120 }],
    [-4, 500, 600, 480, { x: 0, y: 239 }],
    [10, 10, 0, 480, null],
  ])('(%d, %d) on %dx%d → %j', (x, y, width, height, point) => {
    expect(captchaPointAt(x, y, width, height)).toEqual(point);
  });

  it('joins the points in order', () => {
    expect(captchaDots([{ x: 1, y: 2 }, { x: 299, y: 239 }])).toBe('1,2,299,239');
  });

  it.each([
    [undefined, 0],
    [60_000, 60],
    [59_001, 60],
    [59_000, 59],
    [0, 0],
    [-5_000, 0],
  ])('cool-down ending in %s ms leaves %d s', (offset, seconds) => {
    const now = 1_000_000;
    expect(secondsLeft(offset === undefined ? undefined : now + offset, now)).toBe(seconds);
  });
});
