// Sharing and copying: the screenshot (a PNG as the headless runs write
// them), the report's text on the clipboard, and the Web Share API's sheet
// with the text and the report pages' pictures.
import { page, listen } from './bridge.js';
import { canvas, ctx, currentLit } from './picture.js';

const shotButton = document.getElementById('shot');
const said = document.getElementById('copied');

// The screen at the mode's own resolution in the form the headless runs
// write: 4-bit palette indices, the 16-colour palette, a pHYs chunk for the
// 4:3 picture, and what the picture says about itself: the screen's text
// (iTXt "Description", uncompressed UTF-8, a line a text row) and the
// virtual time of the program's latest wait with this screen (tEXt
// "Virtual-Time", "83.120456 s"). The browser's deflate compresses (a PNG's IDAT is
// a zlib stream); without CompressionStream, the canvas's own PNG.
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function chunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  for (let k = 0; k < 4; k++) out[4 + k] = type.charCodeAt(k);
  out.set(data, 8);
  let crc = 0xffffffff;
  for (let k = 4; k < 8 + data.length; k++) crc = crcTable[(crc ^ out[k]) & 0xff] ^ (crc >>> 8);
  view.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
  return out;
}
function u32s(...values) {
  const b = new Uint8Array(4 * values.length);
  values.forEach((v, k) => new DataView(b.buffer).setUint32(4 * k, v));
  return b;
}
function bytesOf(...parts) {
  const arrays = parts.map((p) => (typeof p === 'string' ? new TextEncoder().encode(p) : new Uint8Array(p)));
  const out = new Uint8Array(arrays.reduce((n, a) => n + a.length, 0));
  let at = 0;
  for (const a of arrays) { out.set(a, at); at += a.length; }
  return out;
}
function virtualTime(ms) {
  const us = Math.round(ms * 1000);
  return Math.floor(us / 1e6) + '.' + String(us % 1e6).padStart(6, '0') + ' s';
}
page.screenshotPng = async function () {
  const w = canvas.width, h = canvas.height;
  if (typeof CompressionStream === 'undefined') {
    return new Uint8Array(await (await new Promise((r) => canvas.toBlob(r, 'image/png'))).arrayBuffer());
  }
  const rgba = ctx.getImageData(0, 0, w, h).data;
  const index = new Map(page.palette.map((c, k) => [(c[0] << 16) | (c[1] << 8) | c[2], k]));
  if (currentLit()) index.set(currentLit(), 15);  // the screenshot keeps the frame's colours
  const rowBytes = (w + 1) >> 1;
  const raw = new Uint8Array((rowBytes + 1) * h);  // each row: filter 0, then two pixels a byte
  for (let y = 0; y < h; y++) {
    const row = y * (rowBytes + 1) + 1;
    for (let x = 0; x < w; x++) {
      const p = 4 * (y * w + x);
      const c = index.get((rgba[p] << 16) | (rgba[p + 1] << 8) | rgba[p + 2]) || 0;
      raw[row + (x >> 1)] |= x & 1 ? c : c << 4;
    }
  }
  const idat = new Uint8Array(await new Response(
    new Blob([raw]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
  const ihdr = new Uint8Array(13);
  ihdr.set(u32s(w, h));
  ihdr.set([4, 3, 0, 0, 0], 8);  // bit depth 4, palette, deflate, no filter method, no interlace
  const parts = [
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('PLTE', new Uint8Array(page.palette.flat())),
    // A pixel is 4 / w wide and 3 / h high: pixels per unit in the ratio 3w : 4h.
    chunk('pHYs', new Uint8Array([...u32s(3 * w, 4 * h), 0])),
    // Keyword, its end, no compression (flag and method), no language, no
    // translated keyword, the text.
    chunk('iTXt', bytesOf('Description', [0, 0, 0, 0, 0], page.rows.map((row) => row + '\n').join(''))),
    chunk('tEXt', bytesOf('Virtual-Time', [0], virtualTime(page.idleVirtualMs || 0))),
    chunk('IDAT', idat),
    chunk('IEND', new Uint8Array(0)),
  ];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
};

// ossendra-YYYYMMDD-HHMMSS.png in local time, as the window names them.
page.screenshotName = function (date) {
  const two = (n) => String(n).padStart(2, '0');
  return 'ossendra-' + date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + '-' +
    two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds()) + '.png';
};



// The report pages' pictures as they were shown, for sharing.
const reportPages = new Map();  // page number -> PNG bytes
listen('idle', () => {
  const m = /^report (\d+)$/.exec(page.idlePrompt);
  if (m) page.screenshotPng().then((png) => reportPages.set(Number(m[1]), png));
});
listen('restarted', () => reportPages.clear());

// The whole report as UTF-8 text on the clipboard.
async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // Without the asynchronous clipboard (an address that is not secure).
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    const ok = document.execCommand('copy');
    area.remove();
    return ok;
  }
}
async function copyReport() {
  said.textContent = (await copyText(page.report)) ? '복사했습니다 · Copied' : '복사하지 못했습니다 · Could not copy';
}

// The share sheet where the browser has one (phones), with the pictures
// where it takes files; else the text is copied.
async function shareReport() {
  if (!navigator.share) return copyReport();
  const data = { title: 'OSSENDRA II 성격 검사 결과', text: page.report };
  const files = Array.from(reportPages.entries()).sort((a, b) => a[0] - b[0])
    .map(([n, png]) => new File([png], `ossendra-report-${n}.png`, { type: 'image/png' }));
  if (files.length && navigator.canShare && navigator.canShare({ files })) data.files = files;
  try {
    await navigator.share(data);
    said.textContent = '';
  } catch (e) {
    if (e && e.name === 'AbortError') return;  // the person closed the sheet
    await copyReport();
  }
}

export function setUpSharing() {
  document.getElementById('copy').addEventListener('click', copyReport);
  document.getElementById('share').addEventListener('click', shareReport);
  listen('screen', () => { if (!page.report) said.textContent = ''; });
  shotButton.addEventListener('click', async () => {
    const png = await page.screenshotPng();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
    link.download = page.screenshotName(new Date());
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
}
