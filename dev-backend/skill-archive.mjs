// Skill packages as the loopback services keep them: tar.gz written and read here, zip read
// (stored and deflated entries). Anything else, or a damaged archive, is refused.
import { gunzipSync, gzipSync, inflateRawSync } from 'node:zlib';

const MAX_FILES = 2_000;
const MAX_BYTES = 64 * 1024 * 1024;

function octal(buffer, start, length) {
  const text = buffer.toString('latin1', start, start + length).replace(/\0.*$/s, '').trim();
  return text === '' ? 0 : parseInt(text, 8);
}

function tarHeader(name, size) {
  const header = Buffer.alloc(512);
  header.write(name, 0, 100, 'utf8');
  header.write('0000644\0', 100, 'latin1');
  header.write('0000000\0', 108, 'latin1');
  header.write('0000000\0', 116, 'latin1');
  header.write(`${size.toString(8).padStart(11, '0')}\0`, 124, 'latin1');
  header.write(`${Math.floor(Date.UTC(2026, 0, 1) / 1000).toString(8).padStart(11, '0')}\0`, 136, 'latin1');
  header.write('        ', 148, 'latin1');
  header.write('0', 156, 'latin1');
  header.write('ustar\0', 257, 'latin1');
  header.write('00', 263, 'latin1');
  let sum = 0;
  for (const byte of header) sum += byte;
  header.write(`${sum.toString(8).padStart(6, '0')}\0 `, 148, 'latin1');
  return header;
}

/** A gzip-compressed tar of {path: text | Buffer}. */
export function writeTarGz(files) {
  const parts = [];
  for (const [name, content] of Object.entries(files)) {
    const body = Buffer.isBuffer(content) ? content : Buffer.from(content, 'utf8');
    parts.push(tarHeader(name, body.length), body, Buffer.alloc((512 - (body.length % 512)) % 512));
  }
  parts.push(Buffer.alloc(1024));
  return gzipSync(Buffer.concat(parts));
}

function readTar(tar) {
  const files = new Map();
  let offset = 0;
  while (offset + 512 <= tar.length) {
    const header = tar.subarray(offset, offset + 512);
    if (header.every((byte) => byte === 0)) break;
    const name = header.toString('utf8', 0, 100).replace(/\0.*$/s, '');
    const prefix = header.toString('utf8', 345, 500).replace(/\0.*$/s, '');
    const size = octal(header, 124, 12);
    const type = String.fromCharCode(header[156] || 48);
    if (!Number.isSafeInteger(size) || offset + 512 + size > tar.length) throw new Error('truncated archive');
    if (type === '0' || type === '\0') files.set(prefix ? `${prefix}/${name}` : name, Buffer.from(tar.subarray(offset + 512, offset + 512 + size)));
    if (files.size > MAX_FILES) throw new Error('too many files');
    offset += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

function readZip(zip) {
  const files = new Map();
  let end = -1;
  for (let i = zip.length - 22; i >= Math.max(0, zip.length - 65_557); i -= 1) {
    if (zip.readUInt32LE(i) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new Error('not a zip archive');
  const count = zip.readUInt16LE(end + 10);
  let offset = zip.readUInt32LE(end + 16);
  for (let n = 0; n < count; n += 1) {
    if (zip.readUInt32LE(offset) !== 0x02014b50) throw new Error('damaged zip directory');
    const method = zip.readUInt16LE(offset + 10);
    const compressed = zip.readUInt32LE(offset + 20);
    const nameLength = zip.readUInt16LE(offset + 28);
    const extra = zip.readUInt16LE(offset + 30);
    const comment = zip.readUInt16LE(offset + 32);
    const local = zip.readUInt32LE(offset + 42);
    const name = zip.toString('utf8', offset + 46, offset + 46 + nameLength);
    offset += 46 + nameLength + extra + comment;
    if (name.endsWith('/')) continue;
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const data = zip.subarray(start, start + compressed);
    if (method === 0) files.set(name, Buffer.from(data));
    else if (method === 8) files.set(name, inflateRawSync(data, { maxOutputLength: MAX_BYTES }));
    else throw new Error('unsupported zip compression');
    if (files.size > MAX_FILES) throw new Error('too many files');
  }
  return files;
}

/** The files of a tar.gz or zip package; throws on anything else. */
export function readArchive(bytes) {
  const buffer = Buffer.from(bytes);
  if (buffer[0] === 0x1f && buffer[1] === 0x8b) return readTar(gunzipSync(buffer, { maxOutputLength: MAX_BYTES }));
  if (buffer.readUInt32LE?.(0) === 0x04034b50) return readZip(buffer);
  throw new Error('not a skill archive');
}

/** The `name` and `description` of SKILL.md's front matter (simple `key: value` lines). */
export function skillFrontMatter(text) {
  const match = /^---\r?\n([\s\S]*?)\r?\n---/.exec(text);
  const out = {};
  if (!match) return out;
  for (const line of match[1].split(/\r?\n/)) {
    const pair = /^(name|description):\s*(.*)$/.exec(line);
    if (pair) out[pair[1]] = pair[2].replace(/^["']|["']$/g, '').trim();
  }
  return out;
}

/** The archive's SKILL.md (at the root or in one top folder), or undefined. */
export function findSkillDoc(files) {
  for (const [path, body] of files) {
    const parts = path.split('/').filter(Boolean);
    if (parts.length <= 2 && parts.at(-1)?.toLowerCase() === 'skill.md') return { path, text: body.toString('utf8') };
  }
  return undefined;
}
