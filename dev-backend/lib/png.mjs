// Small truecolour PNG pictures drawn in memory: enough for the loopback captcha, whose
// symbols sit at known places so tests can click them.
import { crc32, deflateSync } from 'node:zlib';

export function createCanvas(width, height, background = [245, 247, 250]) {
  const pixels = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i += 1) pixels.set(background, i * 3);
  return { width, height, pixels };
}

function setPixel(canvas, x, y, colour) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  canvas.pixels.set(colour, (Math.floor(y) * canvas.width + Math.floor(x)) * 3);
}

/** Fills every pixel of the box around (cx, cy) for which `inside(dx, dy)` holds. */
function fillShape(canvas, cx, cy, radius, colour, inside) {
  for (let dy = -radius; dy <= radius; dy += 1) {
    for (let dx = -radius; dx <= radius; dx += 1) {
      if (inside(dx, dy, radius)) setPixel(canvas, cx + dx, cy + dy, colour);
    }
  }
}

export const SHAPES = {
  square: (dx, dy, r) => Math.abs(dx) <= r * 0.8 && Math.abs(dy) <= r * 0.8,
  circle: (dx, dy, r) => dx * dx + dy * dy <= r * r,
  triangle: (dx, dy, r) => dy <= r * 0.8 && dy >= -r && Math.abs(dx) <= (dy + r) / 2,
  cross: (dx, dy, r) => (Math.abs(dx) <= r * 0.3 || Math.abs(dy) <= r * 0.3) && Math.abs(dx) <= r && Math.abs(dy) <= r,
  diamond: (dx, dy, r) => Math.abs(dx) + Math.abs(dy) <= r,
};

export function drawShape(canvas, shape, cx, cy, radius, colour) {
  fillShape(canvas, cx, cy, radius, colour, SHAPES[shape]);
}

/** Thin diagonal stripes, so the picture is not a flat field. */
export function drawNoise(canvas, seed) {
  for (let y = 0; y < canvas.height; y += 1) {
    for (let x = 0; x < canvas.width; x += 1) {
      if ((x + y * 2 + seed) % 23 === 0) setPixel(canvas, x, y, [214, 220, 230]);
    }
  }
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

export function encodePng(canvas) {
  const { width, height, pixels } = canvas;
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // truecolour
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    rows[y * (width * 3 + 1)] = 0;
    pixels.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

export function pngDataUrl(canvas) {
  return `data:image/png;base64,${encodePng(canvas).toString('base64')}`;
}
