// Pictures made in code for the web tests: PNG, APNG and GIF encoded here, JPEG through cjpeg.
import {deflateSync} from 'node:zlib';
import {execFileSync} from 'node:child_process';

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  Buffer.from(data).copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

const channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

// Rows of `pixel(x, y)` (an array of the colour type's samples), each behind filter type 0.
function scanlines(width, height, colourType, pixel) {
  const n = channels[colourType];
  const raw = Buffer.alloc(height * (1 + width * n));
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x)
      pixel(x, y).forEach((v, i) => { raw[y * (1 + width * n) + 1 + x * n + i] = v; });
  return raw;
}

function header(width, height, colourType) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = colourType;
  return ihdr;
}

const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

export function png(width, height, colourType, pixel, extra = []) {
  return Buffer.concat([signature, chunk('IHDR', header(width, height, colourType)),
    ...extra, chunk('IDAT', deflateSync(scanlines(width, height, colourType, pixel))),
    chunk('IEND', [])]);
}

// An animated PNG: every frame the whole picture, `delays` in hundredths of a second.
export function apng(width, height, frames, delays) {
  const parts = [signature, chunk('IHDR', header(width, height, 6))];
  const actl = Buffer.alloc(8);
  actl.writeUInt32BE(frames.length, 0);
  parts.push(chunk('acTL', actl));
  let sequence = 0;
  frames.forEach((pixel, i) => {
    const fctl = Buffer.alloc(26);
    fctl.writeUInt32BE(sequence++, 0);
    fctl.writeUInt32BE(width, 4);
    fctl.writeUInt32BE(height, 8);
    fctl.writeUInt16BE(delays[i], 20);
    fctl.writeUInt16BE(100, 22);
    parts.push(chunk('fcTL', fctl));
    const data = deflateSync(scanlines(width, height, 6, pixel));
    if (i === 0) {
      parts.push(chunk('IDAT', data));
    } else {
      const fdat = Buffer.alloc(4 + data.length);
      fdat.writeUInt32BE(sequence++, 0);
      data.copy(fdat, 4);
      parts.push(chunk('fdAT', fdat));
    }
  });
  parts.push(chunk('IEND', []));
  return Buffer.concat(parts);
}

// LZW as GIF wants it, kept simple: a clear code before the table would widen the codes, so every
// code is 9 bits and each pixel its own code.
function lzw(indices) {
  const bits = [];
  const put = (code) => { for (let i = 0; i < 9; ++i) bits.push((code >> i) & 1); };
  put(256);
  indices.forEach((index, i) => {
    if (i > 0 && i % 250 === 0) put(256);
    put(index);
  });
  put(257);
  const bytes = Buffer.alloc(Math.ceil(bits.length / 8));
  bits.forEach((bit, i) => { bytes[i >> 3] |= bit << (i & 7); });
  const blocks = [Buffer.from([8])];
  for (let at = 0; at < bytes.length; at += 255) {
    const part = bytes.subarray(at, at + 255);
    blocks.push(Buffer.from([part.length]), part);
  }
  blocks.push(Buffer.from([0]));
  return Buffer.concat(blocks);
}

// A GIF of 256 palette colours; each frame gives an index a pixel, `transparent` an index or -1.
export function gif(width, height, palette, frames, delays, transparent = -1) {
  const screen = Buffer.alloc(13);
  screen.write('GIF89a', 0, 'latin1');
  screen.writeUInt16LE(width, 6);
  screen.writeUInt16LE(height, 8);
  screen[10] = 0xf7;
  const table = Buffer.alloc(768);
  palette.forEach(([r, g, b], i) => { table[i * 3] = r; table[i * 3 + 1] = g; table[i * 3 + 2] = b; });
  const parts = [screen, table,
    Buffer.from([0x21, 0xff, 11, ...Buffer.from('NETSCAPE2.0'), 3, 1, 0, 0, 0])];
  frames.forEach((index, i) => {
    const control = Buffer.from([0x21, 0xf9, 4, (2 << 2) | (transparent >= 0 ? 1 : 0), 0, 0,
      Math.max(transparent, 0), 0]);
    control.writeUInt16LE(delays[i], 4);
    const descriptor = Buffer.alloc(10);
    descriptor[0] = 0x2c;
    descriptor.writeUInt16LE(width, 5);
    descriptor.writeUInt16LE(height, 7);
    const indices = [];
    for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) indices.push(index(x, y));
    parts.push(control, descriptor, lzw(indices));
  });
  parts.push(Buffer.from([0x3b]));
  return Buffer.concat(parts);
}

export function jpeg(width, height, pixel, cjpegOptions = []) {
  const head = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
  const body = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) Buffer.from(pixel(x, y)).copy(body, (y * width + x) * 3);
  return execFileSync('cjpeg', cjpegOptions, {input: Buffer.concat([head, body]),
    maxBuffer: 1 << 28});
}

// A soft gradient with shapes on it: grey everywhere, so thresholds and dithers differ.
export const scene = (width, height) => (x, y) => {
  const ring = Math.hypot(x - width / 3, y - height / 2) < height / 3 ? 200 : 0;
  const v = Math.round((x * 255) / (width - 1) * 0.7 + (y * 255) / (height - 1) * 0.3) ^ ring;
  return [v & 255, (v * 7 + y) & 255, (255 - v) & 255];
};

// The pictures the table runs over, each a name and its bytes.
export function generated() {
  const wide = scene(300, 90);
  const small = scene(100, 20);
  const box = (shift) => (x, y) =>
    Math.abs(x - 20 - shift * 30) < 12 && Math.abs(y - 16) < 10 ? [0, 0, 0, 255] : [255, 255, 255, shift * 40];
  const pictures = {
    'scene.png': png(300, 90, 2, wide),
    'small.png': png(100, 20, 2, small),
    'alpha.png': png(140, 40, 6, (x, y) => [...scene(140, 40)(x, y), (x * 2 + y) & 255]),
    'grey.png': png(160, 48, 0, (x, y) => [(x + y * 3) & 255]),
    'palette.png': png(64, 32, 3, (x, y) => [(x >> 3) + (y >> 3) * 8],
      [chunk('PLTE', Array.from({length: 32 * 3}, (_, i) => (i * 37) & 255)),
        chunk('tRNS', [0, 128])]),
    'moving.apng': null,
    'photo.jpg': jpeg(320, 200, scene(320, 200), ['-quality', '85']),
    'progressive.jpg': jpeg(150, 60, scene(150, 60), ['-progressive', '-quality', '70']),
    'anim.gif': gif(96, 32, Array.from({length: 256}, (_, i) => [i, 255 - i, (i * 3) & 255]),
      [(x, y) => (x * 2 + y) & 255, (x, y) => (x < 48 ? 0 : 255), (x, y) => ((x ^ y) & 1) * 200],
      [10, 20, 5], 200),
  };
  // The APNG's file name is .png: the kind is read from the extension, the animation from it.
  delete pictures['moving.apng'];
  pictures['moving.png'] = apng(128, 32, [box(0), box(1), box(2)], [10, 30, 5]);
  const photo = pictures['photo.jpg'];
  const corrupt = Buffer.from(photo);
  for (let i = 700; i < corrupt.length - 2; i += 97) corrupt[i] ^= 0x5a;
  pictures['corrupt.jpg'] = corrupt;
  // One changed byte that libjpeg decodes without a word: its SIMD and C code disagree on it.
  const damaged = Buffer.from(photo);
  damaged[800] = damaged[800] === 0 ? 1 : (damaged[800] ^ 0x10) === 0xff ? 0x7f : damaged[800] ^ 0x10;
  pictures['damaged.jpg'] = damaged;
  pictures['truncated.jpg'] = photo.subarray(0, Math.floor(photo.length / 2));
  pictures['truncated.png'] = pictures['scene.png'].subarray(0, 900);
  pictures['empty.gif'] = Buffer.from('GIF89a', 'latin1');
  return pictures;
}
