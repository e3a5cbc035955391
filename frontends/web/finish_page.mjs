// Finishes the built page in DIR: the page's modules as one file, the web
// app manifest (with the icons found there), the service worker with this
// build's file list and content hash, and a gzip and a Brotli copy beside
// each file for servers that serve precompressed files.
//
//   node finish_page.mjs DIR SW_TEMPLATE MODULES_DIR MODULE,... FILE...
//
// The modules are written one per job and import one another; a browser
// fetches at most six files of a server at once, and on a slow link each
// further round costs its latency again, so the page is served as one
// file: each module's body in a function of its own (its names stay its
// own), in the order of their imports, its exports returned and its
// imports taken from those.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [dir, template, modulesDir, moduleList, ...named] = process.argv.slice(2);

function bundle(names) {
  const sources = new Map(names.map((n) => [n, fs.readFileSync(path.join(modulesDir, n), 'utf8')]));
  const importLine = /^import \{([^}]*)\} from '\.\/([a-z]+\.js)';$/gm;
  const order = [];
  const visit = (n, trail = []) => {
    if (order.includes(n)) return;
    if (trail.includes(n)) throw new Error('modules import each other: ' + [...trail, n].join(' -> '));
    for (const m of sources.get(n).matchAll(importLine)) visit(m[2], [...trail, n]);
    order.push(n);
  };
  for (const n of names) visit(n);
  const id = (n) => '$' + n.replace(/\.js$/, '');
  let out = "// The page's modules (frontends/web/*.js) in one file; see finish_page.mjs.\n";
  for (const n of order) {
    const exported = [];
    let body = sources.get(n).replace(importLine, (_, list, from) => `const {${list}} = ${id(from)};`);
    body = body.replace(/^export (?:async )?(function|const|let) ([A-Za-z_$][\w$]*)/gm, (whole, kind, name) => {
      exported.push(name);
      return whole.slice('export '.length);
    });
    if (/^export /m.test(body)) throw new Error(n + ': an export the bundler does not know');
    out += `const ${id(n)} = (() => {\n${body}\nreturn { ${exported.join(', ')} };\n})();\n`;
  }
  return out;
}
fs.writeFileSync(path.join(dir, 'page.js'), bundle(moduleList.split(',')));
// index.html loads the one file in place of the modules.
const indexFile = path.join(dir, 'index.html');
const index = fs.readFileSync(indexFile, 'utf8')
  .replace(/<!-- Every module asked for at once[\s\S]*?-->\n/, '')
  .replace(/<link rel="modulepreload" href="[a-z]+\.js">\n?/g, '')
  .replace('<script type="module" src="main.js"></script>', '<script type="module" src="page.js"></script>');
if (!index.includes('src="page.js"')) throw new Error('index.html: no main.js script to replace');
fs.writeFileSync(indexFile, index);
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
