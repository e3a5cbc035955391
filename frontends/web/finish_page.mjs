// Finishes the built page in DIR: the web app manifest (with the icons
// found there), the service worker with this build's file list and content
// hash, and a gzip and a Brotli copy beside each file for servers that
// serve precompressed files.
//
//   node finish_page.mjs DIR SW_TEMPLATE FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [dir, template, ...named] = process.argv.slice(2);
const icons = ['icon.svg', 'icon-256.png'].filter((f) => fs.existsSync(path.join(dir, f)));
const manifest = {
  name: 'OSSENDRA II 성격 검사',
  short_name: 'OSSENDRA II',
  description: '옛 PC에서 돌던 성격 검사 · a personality questionnaire on a DOS-era PC',
  lang: 'ko',
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#202020',
  theme_color: '#202020',
  icons: icons.map((f) => f.endsWith('.svg') ? { src: f, sizes: 'any', type: 'image/svg+xml' }
    : { src: f, sizes: '256x256', type: 'image/png', purpose: 'any' }),
};
fs.writeFileSync(path.join(dir, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

const files = [...named, 'manifest.webmanifest', ...icons];
const hash = crypto.createHash('sha256');
for (const f of files) hash.update(f + '\0').update(fs.readFileSync(path.join(dir, f)));
const version = hash.digest('hex').slice(0, 16);
const sw = fs.readFileSync(template, 'utf8').replace('@VERSION@', version).replace('@FILES@', JSON.stringify(files));
fs.writeFileSync(path.join(dir, 'sw.js'), sw);

for (const f of [...files, 'sw.js']) {
  const bytes = fs.readFileSync(path.join(dir, f));
  if (f.endsWith('.png')) continue;  // already compressed
  fs.writeFileSync(path.join(dir, f + '.gz'), zlib.gzipSync(bytes, { level: 9 }));
  fs.writeFileSync(path.join(dir, f + '.br'), zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
console.log(`page finished: ${files.length} files, version ${version}`);
