// Turns the game's icon (16 x 16, 256 colours, a 1-bit mask) into the page's app icons of 192
// and 512 pixels, each icon pixel a square block, transparent outside the ball.
// Usage: node make-icons.mjs vermo.ico SITE
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {deflateSync} from 'node:zlib';

const [icoPath, site] = process.argv.slice(2);
const ico = readFileSync(icoPath);
const at = ico.readUInt32LE(6 + 12);  // the first image's offset
const header = ico.readUInt32LE(at);
const w = ico.readInt32LE(at + 4);
const h = ico.readInt32LE(at + 8) / 2;
const bits = ico.readUInt16LE(at + 14);
if (bits !== 8) throw new Error(`vermo.ico: ${bits} bits per pixel, 8 expected`);
const palette = at + header;
const pixels = palette + 256 * 4;
const stride = Math.ceil(w / 4) * 4;
const mask = pixels + stride * h;
const maskStride = Math.ceil(w / 32) * 4;

// RGBA, top row first.
const rgba = Buffer.alloc(w * h * 4);
for (let y = 0; y < h; ++y) {
  const row = h - 1 - y;  // rows are stored bottom-up
  for (let x = 0; x < w; ++x) {
    const index = ico[pixels + row * stride + x];
    const clear = (ico[mask + row * maskStride + (x >> 3)] >> (7 - (x & 7))) & 1;
    const o = (y * w + x) * 4;
    rgba[o] = ico[palette + index * 4 + 2];
    rgba[o + 1] = ico[palette + index * 4 + 1];
    rgba[o + 2] = ico[palette + index * 4];
    rgba[o + 3] = clear ? 0 : 255;
  }
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc = (buf) => {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
const chunk = (type, data) => {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
};

for (const size of [192, 512]) {
  const block = size / w;
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    raw[y * (size * 4 + 1)] = 0;  // no filter
    for (let x = 0; x < size; ++x) {
      const from = (Math.floor(y / block) * w + Math.floor(x / block)) * 4;
      rgba.copy(raw, y * (size * 4 + 1) + 1 + x * 4, from, from + 4);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;   // bit depth
  ihdr[9] = 6;   // RGBA
  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0))]);
  writeFileSync(join(site, `icon-${size}.png`), png);
}
