// Browser tests of the page: serves the built page on 127.0.0.1, opens it in
// headless Chromium with remote debugging, types through DevTools key
// events and reads the canvas back.
//
//   node --experimental-websocket drive.mjs TEST --web DIR --headless BIN --helper BIN [--work DIR]
//
// TEST is one of
//   screens    every session of sessions.mjs: after each step the page's
//              screen equals the headless front end's after the same keys
//   farewell   Alt-X ends the program with the farewell under the canvas;
//              "start again" brings back the first screen
//   keytable   every key of the table, under several shift states, reaches
//              the program as the keystroke the window's lookup gives
//   whole      tests/scripts/full-session.keys typed into the page: the
//              screen at each of its <shot:...> equals the headless one, and
//              N at the end leaves the farewell "Thanks You..." (status 0)
//   layout, settings, text, a11y, touch
//              the picture's size, the kept settings, the text layer,
//              axe-core, the full on-screen keyboard
//   phone      a whole session by taps alone on four phones: the controls
//              of each prompt in the viewport, the reading text, the pixels
//   resume     a reload at each question and report page: the same screen
//   offline    after one visit, a whole session with no network
//   keys       F6 out of the picture, every control by keyboard
//   startup    prints the time from loading the page to the first screen
//              waiting for a key, also on a slow link, and the code's size
//              (a benchmark: printed, never asserted)
//
// Prints "N passed, N failed" and exits 1 on any failure, 77 (a skipped
// test) when Chromium or the built page is missing, unless --require.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { sessions, toFirstQuestion } from './sessions.mjs';

const args = process.argv.slice(2);
const test = args[0];
const opt = (name, fallback) => {
  const k = args.indexOf('--' + name);
  return k >= 0 ? args[k + 1] : fallback;
};
const webDir = path.resolve(opt('web', '.'));
const headlessBin = opt('headless');
const helperBin = opt('helper');
const workDir = opt('work', fs.mkdtempSync(path.join(os.tmpdir(), 'ossendra-web-')));
const chromiumBin = opt('chromium', 'chromium');
fs.mkdirSync(workDir, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what, detail) {
  if (ok) { passed++; console.log('ok   ' + what); }
  else { failed++; console.log('FAIL ' + what + (detail ? '\n     ' + String(detail).replace(/\n/g, '\n     ') : '')); }
}

// --- a static server for the page ----------------------------------------------------

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png' };
// With `precompressed`, a file's .br or .gz copy is sent where the browser
// takes it, as a server set up for them does (README.md).
function serve(dir, precompressed = false) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name === '/reference.html') {  // the startup benchmark's reference
      res.writeHead(200, { 'Content-Type': types['.html'], 'Cache-Control': 'no-store' });
      res.end('<!doctype html><html lang="en"><title>reference</title><p>reference</p><script>0</script></html>');
      return;
    }
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
    let sent = file;
    const accepts = req.headers['accept-encoding'] || '';
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (precompressed && accepts.includes(encoding) && fs.existsSync(file + suffix)) {
        sent = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    headers['Content-Length'] = fs.statSync(sent).size;
    res.writeHead(200, headers);
    fs.createReadStream(sent).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Chromium over the DevTools protocol -------------------------------------------------

async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ossendra-chromium-'));
  const flags = [
    '--headless', '--disable-gpu', '--hide-scrollbars', '--mute-audio',
    '--no-first-run', '--no-default-browser-check', '--disable-extensions',
    // This machine has no network: keep Chromium from trying.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required',
    '--window-size=1400,1100', '--remote-debugging-port=0', '--user-data-dir=' + profile, 'about:blank',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) flags.unshift('--no-sandbox');
  const proc = spawn(chromiumBin, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + text)), 30000);
    proc.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error('Chromium exited with ' + code + ':\n' + text)));
  });
  const ws = new WebSocket(endpoint);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
  let nextId = 1;
  const pending = new Map();
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error)));
      else resolve(msg.result);
    }
  };
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    ws.send(JSON.stringify({ id, method, params, sessionId }));
  });
  return {
    send,
    async close() {
      try { ws.close(); } catch { /* already closed */ }
      const exited = new Promise((resolve) => proc.once('exit', resolve));
      proc.kill('SIGTERM');
      await Promise.race([exited, sleep(5000)]);
      try { fs.rmSync(profile, { recursive: true, force: true }); } catch { /* left for the system's cleaner */ }
    },
  };
}

// `setup(send)` runs before the page is loaded (device metrics, touch).
async function openPage(browser, url, setup) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const send = (method, params) => browser.send(method, params, sessionId);
  await send('Runtime.enable');
  await send('Page.enable');
  if (setup) await setup(send);
  const page = {
    send,
    async eval(expression, timeoutMs = 20000) {
      const r = await Promise.race([
        send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: true }),
        new Promise((_, reject) => setTimeout(() => reject(new Error('timed out: ' + expression)), timeoutMs)),
      ]);
      if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
      return r.result.value;
    },
    // Loads `to` in this tab and waits until its program has started.
    async go(to) {
      await page.eval('window.ossendraOld = true').catch(() => {});
      await send('Page.navigate', { url: to });
      // The page script and the program are loaded once the table has arrived.
      for (let k = 0; k < 200; k++) {
        try {
          if (await page.eval('!window.ossendraOld && !!(window.ossendraPage && ossendraPage.table.length)')) return;
        } catch { /* still navigating */ }
        await sleep(50);
      }
      throw new Error('the page did not start the program: ' + to);
    },
    // Reloads this tab (its sessionStorage stays) and waits for the program.
    async reload() {
      await page.eval('window.ossendraOld = true');
      await send('Page.reload', {});
      for (let k = 0; k < 200; k++) {
        try {
          if (await page.eval('!window.ossendraOld && !!(window.ossendraPage && ossendraPage.table.length)')) return;
        } catch { /* still loading */ }
        await sleep(50);
      }
      throw new Error('the page did not start the program again');
    },
    close: () => browser.send('Target.closeTarget', { targetId }),
  };
  await page.go(url);
  return page;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// DevTools key events for one press: modifiers down, the key, modifiers up.
const modifierKeys = [
  { bit: 0x02, code: 'ShiftLeft', key: 'Shift', vk: 16, location: 1, mod: 8 },
  { bit: 0x01, code: 'ShiftRight', key: 'Shift', vk: 16, location: 2, mod: 8 },
  { bit: 0x04, code: 'ControlLeft', key: 'Control', vk: 17, location: 1, mod: 2 },
  { bit: 0x08, code: 'AltLeft', key: 'Alt', vk: 18, location: 1, mod: 1 },
];
const namedVk = {
  Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Space: 32, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
  ArrowDown: 40, Home: 36, End: 35, PageUp: 33, PageDown: 34, Insert: 45, Delete: 46,
};
function virtualKey(code) {
  let m;
  if ((m = code.match(/^Key([A-Z])$/))) return m[1].charCodeAt(0);
  if ((m = code.match(/^Digit(\d)$/))) return 48 + Number(m[1]);
  if ((m = code.match(/^F(\d+)$/))) return 111 + Number(m[1]);
  if ((m = code.match(/^Numpad(\d)$/))) return 96 + Number(m[1]);
  return namedVk[code] || 0;
}
async function press(page, code, flags) {
  let modifiers = 0;
  const held = modifierKeys.filter((m) => flags & m.bit);
  for (const m of held) {
    modifiers |= m.mod;
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code: m.code, key: m.key, windowsVirtualKeyCode: m.vk, location: m.location, modifiers });
  }
  const vk = virtualKey(code);
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code, key: code, windowsVirtualKeyCode: vk, modifiers });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key: code, windowsVirtualKeyCode: vk, modifiers });
  for (const m of held.reverse()) {
    modifiers &= ~m.mod;
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: m.code, key: m.key, windowsVirtualKeyCode: m.vk, location: m.location, modifiers });
  }
}

// Enter or Space as a keyboard types them, with their characters (what a
// focused button takes).
async function typeKey(page, code) {
  const [key, text, vk] = code === 'Enter' ? ['Enter', '\r', 13] : [' ', ' ', 32];
  await page.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, text, unmodifiedText: text, windowsVirtualKeyCode: vk });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, windowsVirtualKeyCode: vk });
}

function helper(...a) { return execFileSync(helperBin, a, { encoding: 'utf8' }); }

function headlessShot(adapter, script, png) {
  const r = spawnSyncSafe(headlessBin, ['--headless', '--adapter=' + adapter, '--keys-text=' + script + ' <shot:' + png + '>']);
  return r;
}
function spawnSyncSafe(bin, a) {
  try {
    const stdout = execFileSync(bin, a, { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] });
    return { status: 0, stdout };
  } catch (e) {
    return { status: e.status, stdout: e.stdout || '', stderr: e.stderr || '' };
  }
}

// The page's screen at the moment the program caught up with `n` keys.
async function idleScreen(page, n) {
  return page.eval(`ossendraPage.whenIdle(${n}).then(() => {
    const s = ossendraPage.idleShot;
    let bin = '';
    const bytes = s.data;
    for (let k = 0; k < bytes.length; k += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
    return { width: s.width, height: s.height, rgba: btoa(bin) };
  })`, 60000);
}

// The chunks of a PNG file: [type, bytes] in order, consecutive IDATs as one.
function pngChunks(bytes) {
  const out = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (!(type === 'IDAT' && out.length && out[out.length - 1][0] === 'IDAT'))
      out.push([type, type === 'IDAT' ? '' : bytes.subarray(at + 8, at + 8 + length).toString('hex')]);
    at += 12 + length;
  }
  return out;
}

// The screenshot button's PNG against the headless screenshot: same pixels
// (read with libpng), and the same form: 4-bit palette, palette, pHYs.
async function compareScreenshotButton(page, name) {
  const png = path.join(workDir, name + '.headless.png');
  const b64 = await page.eval(`ossendraPage.screenshotPng().then((png) => {
    let bin = '';
    for (let k = 0; k < png.length; k += 0x8000) bin += String.fromCharCode.apply(null, png.subarray(k, k + 0x8000));
    return btoa(bin);
  })`);
  const file = path.join(workDir, name + '.button.png');
  const bytes = Buffer.from(b64, 'base64');
  fs.writeFileSync(file, bytes);
  const r = spawnSyncSafe(helperBin, ['same-pixels', file, png]);
  check(r.status === 0, name + ': the screenshot button writes the same pixels', r.stderr);
  // The virtual time is each run's own (the page's clock runs on while it
  // waits at a person's pace): its form is checked, the rest byte for byte.
  const timeKey = Buffer.from('Virtual-Time\0').toString('hex');
  const times = [];
  const chunks = (b) => pngChunks(b).map(([type, hex]) => {
    if (type !== 'tEXt' || !hex.startsWith(timeKey)) return [type, hex];
    times.push(Buffer.from(hex.slice(timeKey.length), 'hex').toString('latin1'));
    return [type, 'Virtual-Time'];
  });
  const mine = JSON.stringify(chunks(bytes));
  const theirs = JSON.stringify(chunks(fs.readFileSync(png)));
  check(mine === theirs, name + ': the screenshot button writes the headless PNG\'s header, palette, pHYs and text',
    mine + '\n' + theirs);
  check(times.length === 2 && times.every((t) => /^\d+\.\d{6} s$/.test(t)) && times[0] !== '0.000000 s',
    name + ': both PNGs say their virtual time', JSON.stringify(times));
}

async function compareScreen(page, n, adapter, script, name) {
  const png = path.join(workDir, name + '.headless.png');
  const h = headlessShot(adapter, script, png);
  if (h.status !== 3 || !fs.existsSync(png)) {
    check(false, name, 'headless run: status ' + h.status + ' ' + (h.stderr || ''));
    return;
  }
  const s = await idleScreen(page, n);
  const raw = path.join(workDir, name + '.page.rgba');
  fs.writeFileSync(raw, Buffer.from(s.rgba, 'base64'));
  const r = spawnSyncSafe(helperBin, ['compare', raw, String(s.width), String(s.height), png, path.join(workDir, name + '.page')]);
  check(r.status === 0, name + ' (' + s.width + 'x' + s.height + ')', r.stderr);
}

// --- the tests ---------------------------------------------------------------------

async function screens(browser, base) {
  for (const session of sessions) {
    const page = await openPage(browser, `${base}/?adapter=${session.adapter}&trace`);
    let script = '';
    let typed = 0;
    await compareScreen(page, 0, session.adapter, '', `${session.name}-0`);
    for (let k = 0; k < session.steps.length; k++) {
      const step = session.steps[k];
      const name = `${session.name}-${k + 1}`;
      const events = JSON.parse(helper('events', step.keys));
      const soundsBefore = await page.eval('ossendraPage.sounds.length');
      for (const e of events) await press(page, e.code, e.flags);
      typed += events.length;
      script += ' ' + step.keys;
      await compareScreen(page, typed, session.adapter, script, name);
      if (k === 0) {
        // The first key press started Web Audio (a page may not before a gesture).
        const state = await page.eval('ossendraPage.audio ? ossendraPage.audio.ctx.state : "none"');
        check(state === 'running', `${name}: the first key press starts the sound`, state);
        const mute = await page.eval(`(() => {
          const b = document.getElementById('mute');
          const level = () => ossendraPage.audio.master.gain.value;
          b.click();
          const muted = [level(), b.getAttribute('aria-pressed')];
          b.click();
          return [muted, [level(), b.getAttribute('aria-pressed')]];
        })()`);
        check(mute[0][0] === 0 && mute[0][1] === 'true' && mute[1][0] > 0 && mute[1][1] === 'false',
          `${name}: the mute button silences and restores the sound`, JSON.stringify(mute));
      }
      const sounds = (await page.eval('ossendraPage.sounds')).slice(soundsBefore);
      const tones = sounds.filter((s) => !s[2]);
      const bells = sounds.filter((s) => s[2]);
      check(JSON.stringify(tones.map((s) => s[1])) === JSON.stringify(step.tones || []),
        `${name}: the speaker's tones reach Web Audio`, JSON.stringify(sounds));
      check(bells.length === (step.bells || 0), `${name}: ${step.bells || 0} bell(s)`, JSON.stringify(sounds));
      // The editors' tones last 20 ms of the program's time, and so of real time.
      for (let t = 0; t + 1 < tones.length; t += 2) {
        const ms = tones[t + 1][0] - tones[t][0];
        check(ms >= 15 && ms <= 60, `${name}: a ${tones[t][1]} Hz tone is scheduled for about 20 ms`, ms);
      }
    }
    await compareScreenshotButton(page, `${session.name}-${session.steps.length}`);
    await page.close();
  }
}

async function farewell(browser, base) {
  const page = await openPage(browser, `${base}/?adapter=vga&trace`);
  await page.eval('ossendraPage.whenIdle(0)');
  // The title, the three fields and two pagers lead to the first question,
  // where Alt-X ends the program.
  const h = spawnSyncSafe(headlessBin, ['--headless', '--adapter=vga', '--keys-text=' + toFirstQuestion + ' <Alt-X>']);
  const events = JSON.parse(helper('events', toFirstQuestion));
  for (const e of events) await press(page, e.code, e.flags);
  await page.eval(`ossendraPage.whenIdle(${events.length})`);
  await press(page, 'KeyX', 0x08);
  await page.eval(`new Promise((resolve) => { const t = setInterval(() => {
    if (ossendraPage.exitStatus !== null) { clearInterval(t); resolve(); } }, 20); })`);
  const shown = await page.eval(`({ hidden: document.getElementById('farewell').hidden,
    text: document.getElementById('farewell-text').textContent, status: ossendraPage.exitStatus })`);
  check(!shown.hidden, 'the farewell shows under the canvas after Alt-X');
  check(shown.text === 'Thanks You.....', 'the farewell text is the program\'s standard output', JSON.stringify(shown.text));
  check(h.status === 1 && h.stdout === 'Thanks You.....', 'the headless run says the same and ends with status 1',
    'status ' + h.status + ' ' + JSON.stringify(h.stdout));
  check(shown.status === 1, 'the page reports exit status 1', shown.status);
  // Keys after the end go to the page's buttons, not to a program.
  await press(page, 'KeyA', 0);
  check(await page.eval('ossendraPage.queue.length') === 0, 'no keys are queued once the program has ended');
  await page.eval(`document.getElementById('restart').click()`);
  const taken = await page.eval('ossendraPage.taken');
  await compareScreen(page, taken, 'vga', '', 'farewell-restart');
  check(await page.eval('document.getElementById("farewell").hidden'), 'starting again hides the farewell');
  await page.close();
}

async function whole(browser, base) {
  const file = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'scripts', 'full-session.keys');
  // Comments end at the line's end ('#' is typed as <hash>); every <shot:...>
  // is a point where the page and the headless run are compared.
  const script = fs.readFileSync(file, 'utf8').replace(/#.*$/gm, '');
  const parts = script.split(/<shot:[^>]*>/);
  // Unpaced: the screens are the same at any speed (web_screens runs paced).
  const page = await openPage(browser, `${base}/?adapter=vga&speed=max&trace`);
  let typed = 0;
  let prefix = '';
  for (let k = 0; k < parts.length; k++) {
    if (k > 0) await compareScreen(page, typed, 'vga', prefix, `whole-${String(k).padStart(2, '0')}`);
    const events = JSON.parse(helper('events', parts[k]));
    for (const e of events) await press(page, e.code, e.flags);
    typed += events.length;
    prefix += parts[k];
  }
  const h = spawnSyncSafe(headlessBin, ['--headless', '--adapter=vga', '--keys-text=' + script.replace(/<shot:[^>]*>/g, '')]);
  await page.eval(`new Promise((resolve) => { const t = setInterval(() => {
    if (ossendraPage.exitStatus !== null) { clearInterval(t); resolve(); } }, 20); })`, 120000);
  const end = await page.eval(`({ text: document.getElementById('farewell-text').textContent,
    status: ossendraPage.exitStatus, hidden: document.getElementById('farewell').hidden })`);
  check(!end.hidden && end.text === 'Thanks You...' && end.status === 0,
    'N at the play-again prompt: "Thanks You..." under the canvas, status 0', JSON.stringify(end));
  check(h.status === 0 && h.stdout === 'Thanks You...', 'the headless run ends the same way',
    'status ' + h.status + ' ' + JSON.stringify(h.stdout));
  await page.close();
}

async function keytable(browser, base) {
  const table = JSON.parse(helper('table'));
  const page = await openPage(browser, `${base}/?echo-keys`);
  const pageCodes = await page.eval('ossendraPage.table.map((e) => e[0])');
  check(JSON.stringify(pageCodes) === JSON.stringify(table.map((k) => k.code)),
    'the page\'s key table is keymap\'s, key for key');
  const expected = [];
  let presses = 0;
  // F6 is the page's own: the way out of the picture (checked below).
  for (const key of table) {
    if (key.modifier || key.code === 'F6') continue;
    for (const c of key.cases) {
      // Lock states come from the browser's own lock keys; leave them to a person.
      if (c.flags & 0x60) continue;
      await press(page, key.code, c.flags);
      presses++;
      if (c.key) expected.push([key.code, c.flags, c.key[0], c.key[1]]);
    }
  }
  await page.eval(`ossendraPage.whenIdle(${presses})`);
  const got = await page.eval('ossendraPage.keystrokes');
  const want = expected.map((e) => [e[2], e[3], e[1]]);
  let firstBad = -1;
  for (let k = 0; k < Math.max(got.length, want.length) && firstBad < 0; k++)
    if (JSON.stringify(got[k]) !== JSON.stringify(want[k])) firstBad = k;
  check(firstBad < 0, `all ${want.length} keystrokes of ${presses} presses match the window's lookup`,
    firstBad < 0 ? '' : `keystroke ${firstBad}: page ${JSON.stringify(got[firstBad])}, expected ${JSON.stringify(want[firstBad])} (${expected[firstBad] && expected[firstBad][0]})`);
  // Right and Left Shift stay apart although the Space event itself only says "shift".
  const before = got.length;
  await press(page, 'Space', 0x01);
  await press(page, 'Space', 0x02);
  await page.eval(`ossendraPage.whenIdle(${presses + 2})`);
  const shifts = (await page.eval('ossendraPage.keystrokes')).slice(before).map((k) => k[2]);
  check(JSON.stringify(shifts) === '[1,2]', 'Right Shift+Space and Left Shift+Space carry their own shift bit', JSON.stringify(shifts));
  // A Korean keyboard's 한/영 (Lang1) and 한자 (Lang2) keys: Left and Right
  // Shift+Space, the shift going down and up around the Space.
  const lang = await page.eval(`(() => {
    const before = ossendraPage.keystrokes.length;
    for (const code of ['Lang1', 'Lang2'])
      for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { code, bubbles: true, cancelable: true }));
    return ossendraPage.whenIdle(ossendraPage.taken + 2).then(() => ossendraPage.keystrokes.slice(before));
  })()`);
  check(JSON.stringify(lang) === '[[32,57,2],[32,57,1]]', '한/영 (Lang1) is Left Shift+Space, 한자 (Lang2) Right Shift+Space',
    JSON.stringify(lang));
  // F6 never reaches the program: it takes the focus out of the picture to
  // the page's first control, and back.
  const f6 = await page.eval(`(() => {
    const before = ossendraPage.queue.length + ossendraPage.taken;
    document.getElementById('screen').focus();
    const key = () => window.dispatchEvent(new KeyboardEvent('keydown', { code: 'F6', key: 'F6', bubbles: true, cancelable: true }));
    key();
    const out = document.activeElement.id || document.activeElement.tagName;
    key();
    return [out, document.activeElement.id, ossendraPage.queue.length + ossendraPage.taken - before];
  })()`);
  check(f6[0] !== 'screen' && f6[1] === 'screen' && f6[2] === 0, 'F6 takes the focus out of the picture and back, and never reaches the program',
    JSON.stringify(f6));
  // A Shift released where the page could not see it (another window had the
  // keyboard): the next key says Shift is up, so it is let go; and losing
  // the focus lets go of everything.
  const stale = await page.eval(`(() => {
    const before = ossendraPage.keystrokes.length;
    const key = (type, code, shiftKey) =>
      window.dispatchEvent(new KeyboardEvent(type, { code, shiftKey, bubbles: true, cancelable: true }));
    key('keydown', 'ShiftLeft', true);
    key('keydown', 'KeyA', false);
    key('keydown', 'ShiftRight', true);
    window.dispatchEvent(new Event('blur'));
    key('keydown', 'KeyB', true);
    return ossendraPage.whenIdle(ossendraPage.taken + 2).then(() => ossendraPage.keystrokes.slice(before));
  })()`);
  check(JSON.stringify(stale) === '[[97,30,0],[98,48,0]]', 'a Shift released out of sight, or the focus lost, is let go',
    JSON.stringify(stale));
  // Twenty keys at once, before the program can take any: the page holds
  // the fifteen a BIOS buffer holds and loses the rest.
  const burst = await page.eval(`(() => {
    const before = ossendraPage.keystrokes.length;
    for (let k = 0; k < 20; k++) {
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyQ', key: 'q', bubbles: true, cancelable: true }));
      window.dispatchEvent(new KeyboardEvent('keyup', { code: 'KeyQ', key: 'q', bubbles: true, cancelable: true }));
    }
    return ossendraPage.whenIdle(ossendraPage.taken + ossendraPage.queue.filter((e) => e.press).length)
      .then(() => [ossendraPage.keystrokes.length - before, ossendraPage.dropped]);
  })()`);
  check(JSON.stringify(burst) === '[15,5]', 'a burst of 20 keys: 15 reach the program, 5 are lost as from a full BIOS buffer',
    JSON.stringify(burst));
  await page.close();
}

// The picture's size for a table of viewports (CSS pixels, device pixel
// ratio 1). The expected sizes follow from the page's room: a 40 px title
// bar, 8 px around the picture, a 340 px column of controls beside it on a
// wide screen (landscape, and the picture at least 3/4 of its size with the
// controls under it). A whole multiple is kept when it reaches 80 % of the
// largest size that fits.
const viewports = [
  // viewport     picture        controls beside  whole multiple
  { w: 360, h: 640, pic: [344, 258], wide: false, whole: false },   // 0.54 of the frame: fitted
  { w: 768, h: 1024, pic: [640, 480], wide: false, whole: true },   // 1 of 1.18
  { w: 1366, h: 768, pic: [949, 712], wide: true, whole: false },   // 1 of 1.48 is under 80 %
  { w: 1920, h: 1080, pic: [1280, 960], wide: true, whole: true },  // 2 of 2.13
  { w: 3840, h: 2160, pic: [2560, 1920], wide: true, whole: true }, // 4 of 4.38
];
const metrics = (w, h) => ({ width: w, height: h, deviceScaleFactor: 1, mobile: false });

async function pictureLayout(page) {
  return page.eval(`(() => {
    const box = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    return { canvas: box(document.getElementById('screen')), panel: box(document.getElementById('panel')),
             layout: ossendraPage.layout,
             inner: [document.documentElement.clientWidth, innerHeight] };
  })()`);
}

function checkLayout(got, want, name) {
  const [l, t, r, b] = got.canvas;
  const size = [Math.round(r - l), Math.round(b - t)];
  check(JSON.stringify(size) === JSON.stringify(want.pic) && got.layout.wide === want.wide && got.layout.whole === want.whole,
    `${name}: the picture is ${want.pic.join(' x ')}, controls ${want.wide ? 'beside' : 'under'} it, ` +
    `${want.whole ? 'a whole multiple' : 'fitted'}`, JSON.stringify(got));
  const [pl, pt, pr, pb] = got.panel;
  const overlap = l < pr && pl < r && t < pb && pt < b;
  check(l >= 0 && t >= 0 && r <= got.inner[0] && b <= got.inner[1] && !overlap,
    `${name}: the picture lies inside the viewport, clear of the controls`, JSON.stringify(got));
}

async function layout(browser, base) {
  const page = await openPage(browser, `${base}/?speed=max&trace`);
  await page.eval('ossendraPage.whenIdle(0)');
  for (const v of viewports) {
    await page.send('Emulation.setDeviceMetricsOverride', metrics(v.w, v.h));
    await page.go(`${base}/?speed=max&trace`);
    await page.eval('ossendraPage.whenIdle(0)');
    checkLayout(await pictureLayout(page), v, `${v.w}x${v.h}`);
  }
  // Re-laid when the window changes: from 1920 x 1080 to 1366 x 768 and back.
  await page.send('Emulation.setDeviceMetricsOverride', metrics(1920, 1080));
  await page.go(`${base}/?speed=max&trace`);
  await page.eval('ossendraPage.whenIdle(0)');
  for (const v of [viewports[2], viewports[3], viewports[0]]) {
    await page.send('Emulation.setDeviceMetricsOverride', metrics(v.w, v.h));
    await page.eval('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
    checkLayout(await pictureLayout(page), v, `resized to ${v.w}x${v.h}`);
  }
  // The size setting forces either rule; square pixels on EGA's 640 x 350.
  const cases = [
    { url: '?scale=integer', v: [1366, 768], pic: [640, 480] },
    { url: '?scale=fit', v: [1920, 1080], pic: [1365, 1024] },
    { url: '?adapter=ega', v: [1920, 1080], pic: [1280, 960] },
    { url: '?adapter=ega&aspect=square', v: [1920, 1080], pic: [1280, 700] },
    { url: '?adapter=hercules', v: [1920, 1080], pic: [1280, 960] },  // 640 x 400 shown 640 x 480
  ];
  for (const c of cases) {
    await page.send('Emulation.setDeviceMetricsOverride', metrics(...c.v));
    await page.go(`${base}/${c.url}&speed=max&trace`);
    await page.eval('ossendraPage.whenIdle(0)');
    const got = await pictureLayout(page);
    const size = [Math.round(got.canvas[2] - got.canvas[0]), Math.round(got.canvas[3] - got.canvas[1])];
    check(JSON.stringify(size) === JSON.stringify(c.pic), `${c.url} at ${c.v.join('x')}: the picture is ${c.pic.join(' x ')}`,
      JSON.stringify(got));
  }
  // F11 toggles full screen (the picture alone) and never reaches the program.
  await page.send('Emulation.setDeviceMetricsOverride', metrics(1366, 768));
  await page.go(`${base}/?speed=max&trace`);
  await page.eval('ossendraPage.whenIdle(0)');
  const before = await page.eval('ossendraPage.queue.length + ossendraPage.taken');
  await press(page, 'F11', 0);
  await page.eval(`new Promise((resolve) => { const t = setInterval(() => {
    if (document.fullscreenElement) { clearInterval(t); resolve(); } }, 20); setTimeout(resolve, 3000); })`);
  const full = await page.eval(`({ element: document.fullscreenElement && document.fullscreenElement.id,
    panel: getComputedStyle(document.getElementById('panel')).display, keys: ossendraPage.queue.length + ossendraPage.taken,
    layout: ossendraPage.layout })`);
  check(full.element === 'app' && full.panel === 'none' && full.keys === before && !full.layout.wide,
    'F11: full screen with the picture alone; the program gets no key', JSON.stringify(full));
  await press(page, 'F11', 0);
  await page.eval(`new Promise((resolve) => { const t = setInterval(() => {
    if (!document.fullscreenElement) { clearInterval(t); resolve(); } }, 20); setTimeout(resolve, 3000); })`);
  check(await page.eval('!document.fullscreenElement && ossendraPage.layout.wide'), 'F11 again: back to the page');
  await page.close();
}

// Settings chosen on the page survive a reload; the address's parameters win
// for their visit without changing what is kept.
async function settings(browser, base) {
  const url = `${base}/?speed=max&trace`;
  const page = await openPage(browser, url, (send) => send('Emulation.setDeviceMetricsOverride', metrics(1920, 1080)));
  const values = () => page.eval(`({ adapter: document.getElementById('adapter').value,
    phosphor: document.getElementById('phosphor').value, aspect: document.getElementById('aspect').value,
    scale: document.getElementById('scale').value, volume: document.getElementById('volume').value,
    muted: document.getElementById('mute').getAttribute('aria-pressed'), settings: ossendraPage.settings,
    args: Module.arguments })`);
  const fresh = await values();
  check(fresh.adapter === 'vga' && fresh.phosphor === 'white' && fresh.aspect === '4:3' && fresh.scale === 'auto' &&
    fresh.volume === '50' && fresh.muted === 'false', 'a first visit starts with the defaults', JSON.stringify(fresh));
  // Choosing another adapter starts the page again with it.
  await page.eval(`(() => { window.ossendraOld = true; const s = document.getElementById('adapter');
    s.value = 'hercules'; s.dispatchEvent(new Event('change')); })()`);
  for (let k = 0; k < 100 && await page.eval('!!window.ossendraOld').catch(() => true); k++) await sleep(50);
  await page.go(url);
  check((await values()).args.includes('--adapter=hercules'), 'the chosen adapter is kept: the program starts on Hercules');
  await page.eval(`(() => {
    const set = (id, v, type) => { const e = document.getElementById(id); e.value = v; e.dispatchEvent(new Event(type || 'change')); };
    set('phosphor', 'amber'); set('aspect', 'square'); set('scale', 'fit'); set('volume', '30', 'input');
    document.getElementById('mute').click();
  })()`);
  await page.go(url);
  await page.eval('ossendraPage.whenIdle(0)');
  const kept = await values();
  check(kept.adapter === 'hercules' && kept.phosphor === 'amber' && kept.aspect === 'square' && kept.scale === 'fit' &&
    kept.volume === '30' && kept.muted === 'true', 'phosphor, aspect, size, volume and mute survive a reload', JSON.stringify(kept));
  // Amber lit pixels on the canvas; the screenshot keeps the frame's colours.
  const lit = await page.eval(`(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
    let amber = 0, white = 0;
    for (let k = 0; k < d.length; k += 4) {
      if (d[k] === 255 && d[k + 1] === 176 && d[k + 2] === 0) amber++;
      if (d[k] === 255 && d[k + 1] === 255 && d[k + 2] === 255) white++;
    }
    return [amber, white];
  })()`);
  check(lit[0] > 1000 && lit[1] === 0, 'Hercules with the amber phosphor: lit pixels are amber', JSON.stringify(lit));
  const h = headlessShot('hercules', '', path.join(workDir, 'amber.headless.png'));
  check(h.status === 3, 'the headless run for the screenshot', h.stderr);
  await compareScreenshotButton(page, 'amber');
  // Square pixels, fitted: 640 x 400 in 1564 x 1024 of room, 2.44 of the frame.
  const got = await pictureLayout(page);
  check(Math.round(got.canvas[2] - got.canvas[0]) === 1564 && Math.round(got.canvas[3] - got.canvas[1]) === 977,
    'the kept aspect and size lay out the picture (square pixels, fitted)', JSON.stringify(got));
  // The address wins for its visit, and what is kept stays.
  await page.go(`${base}/?speed=max&trace&adapter=vga&aspect=4:3&volume=80`);
  const won = await values();
  check(won.args.includes('--adapter=vga') && won.aspect === '4:3' && won.volume === '80' && won.scale === 'fit',
    'the address\'s parameters win over the kept settings', JSON.stringify(won));
  await page.go(url);
  const still = await values();
  check(still.adapter === 'hercules' && still.aspect === 'square' && still.volume === '30',
    'a visit with parameters leaves the kept settings alone', JSON.stringify(still));
  // ?volume= is decimal digits only, leading zeros meaning nothing; anything
  // else leaves the kept volume.
  // (The slider steps by 5: each refused value would show as another.)
  for (const [given, expected] of [['010', '10'], ['0x41', '30'], ['1e1', '30'], ['', '30'], ['%205', '30'], ['-0', '30']]) {
    await page.go(`${base}/?speed=max&trace&volume=${given}`);
    const v = await values();
    check(v.volume === expected, `?volume=${given} gives ${expected}`, JSON.stringify(v));
  }
  // Stored settings the page did not write (valid JSON that is not an
  // object, or an object of the wrong kinds) are replaced by the defaults:
  // the controls work and a choice made then is kept.
  for (const junk of ['true', '5', '"hello"', 'null', '[1,2]', '{"aspect":7,"volume":"x"}', '{']) {
    await page.eval(`localStorage.setItem('ossendra.settings', ${JSON.stringify(junk)})`);
    await page.go(url);
    const start = await values();
    const changed = await page.eval(`(() => { try {
        const s = document.getElementById('aspect'); s.value = 'square'; s.dispatchEvent(new Event('change'));
        const v = document.getElementById('volume'); v.value = '40'; v.dispatchEvent(new Event('input'));
        return JSON.parse(localStorage.getItem('ossendra.settings'));
      } catch (e) { return String(e); } })()`);
    await page.go(url);
    const after = await values();
    check(start.aspect === '4:3' && start.volume === '50' && start.scale === 'auto' && changed && changed.aspect === 'square' &&
      changed.volume === 40 && !Array.isArray(changed) && after.aspect === 'square' && after.volume === '40',
      `stored settings ${junk}: the defaults, and a choice made then is kept`, JSON.stringify([start, changed, after]));
  }
  // Under prefers-reduced-motion boxes open at once by default (the program
  // runs unpaced: the way to the first question, its boxes opening over
  // seconds of the program's time, takes a fraction of that); a setting
  // the person can change, and kept.
  const motion = [];
  for (const reduce of [true, false]) {
    await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }] });
    await page.eval(`localStorage.removeItem('ossendra.settings')`);
    await page.go(`${base}/?trace&fresh`);  // not the session of the round before
    await page.eval('ossendraPage.whenIdle(0)');
    const start = await page.eval('[ossendraPage.idleVirtualMs, performance.now()]');
    const events = JSON.parse(helper('events', toFirstQuestion));
    for (const e of events) await press(page, e.code, e.flags);
    const t = await page.eval(`ossendraPage.whenIdle(${events.length}).then(() => [document.getElementById('quick').checked,
      ossendraPage.settings.quick, ossendraPage.idleVirtualMs - ${start[0]}, performance.now() - ${start[1]}])`, 60000);
    motion.push(t);
  }
  check(motion[0][0] && motion[0][1] && motion[0][3] < motion[0][2] / 2 && !motion[1][0] && !motion[1][1] && motion[1][3] >= motion[1][2] * 0.8,
    'reduced motion: boxes open at once by default (unpaced); otherwise paced', JSON.stringify(motion));
  await page.eval(`(() => { const q = document.getElementById('quick'); q.checked = true; q.dispatchEvent(new Event('change')); })()`);
  await page.go(`${base}/?trace`);
  check(await page.eval('document.getElementById("quick").checked && ossendraPage.settings.quick'), 'the quick setting chosen is kept');
  await page.send('Emulation.setEmulatedMedia', { features: [] });
  // The screenshot button names its file by the local time.
  const name = await page.eval(`new Promise((resolve) => {
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () { HTMLAnchorElement.prototype.click = click; resolve([this.download, Date.now()]); };
    document.getElementById('shot').click();
  })`);
  const m = name[0].match(/^ossendra-(\d{4})(\d\d)(\d\d)-(\d\d)(\d\d)(\d\d)\.png$/);
  const at = m && new Date(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6]).getTime();
  check(m && Math.abs(name[1] - at) < 3000, 'the screenshot is named ossendra-YYYYMMDD-HHMMSS.png by the local time', name[0]);
  await page.close();
}

// The screen as the transcript draws it: the lines from `from` on, each
// glyph at its place (Hangul and symbols two columns, English one; the ENG_
// operations draw English only), the last one drawn at a place winning, and
// the rows read top to bottom, blanks squeezed. It knows nothing of fills
// and scrolls: `from` is where the screen was last wiped.
function transcriptScreen(lines, from, keep = []) {
  const cells = new Map();
  for (const line of [...keep, ...lines.slice(from)]) {
    const m = line.match(/^(\S+) (-?\d+) (-?\d+) (-?\d+) (.*)$/);
    if (!m) continue;
    let x = Number(m[2]);
    const y = Number(m[3]);
    for (const ch of m[5].split(/\\x[0-9A-F]{2}/)[0]) {
      const w = m[1].startsWith('ENG_') || ch.codePointAt(0) < 0x80 ? 1 : 2;
      cells.set(y * 1000 + x, [ch, w]);
      x += w;
    }
  }
  const rows = new Map();
  for (const [at, [ch, w]] of [...cells].sort((a, b) => a[0] - b[0])) {
    const y = Math.floor(at / 1000), x = at % 1000;
    const row = rows.get(y) || { text: '', next: 0 };
    if (x < row.next) continue;  // under a wide glyph
    row.text += (x > row.next ? ' ' : '') + ch;
    row.next = x + w;
    rows.set(y, row);
  }
  return [...rows.values()].map((r) => r.text.replace(/ +/g, ' ').trim()).filter((t) => t);
}

// The text layer against the headless run's transcript for the same keys:
// while entering the details, on a question, on a report page; the copy
// button's text; the input mode beside the picture.
async function text(browser, base) {
  const page = await openPage(browser, `${base}/?adapter=vga&speed=max&trace`,
    (send) => send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] }).catch(() => {}));
  await page.eval('ossendraPage.whenIdle(0)');
  const transcriptOf = (script) => {
    const file = path.join(workDir, 'transcript.txt');
    spawnSyncSafe(headlessBin, ['--headless', '--adapter=vga', '--keys-text=' + script, '--transcript=' + file]);
    return fs.readFileSync(file, 'utf8').split('\n').filter((l) => l);
  };
  let typed = 0, script = '';
  const type = async (keys) => {
    const events = JSON.parse(helper('events', keys));
    for (const e of events) await press(page, e.code, e.flags);
    typed += events.length;
    script += ' ' + keys;
    await page.eval(`ossendraPage.whenIdle(${typed})`, 60000);
  };
  const lastWipe = (lines) => lines.findLastIndex((l) => l.startsWith('WHE_OUTS ') && l.endsWith('\\x0A')) + 1;
  const shown = () => page.eval('({ rows: ossendraPage.screenText(), mode: document.getElementById("mode-text").textContent, ' +
    'copy: !document.getElementById("report-row").hidden, live: document.getElementById("reading").getAttribute("aria-live"), ' +
    'focus: document.activeElement && document.activeElement.id })');
  const compare = (got, want, name) =>
    check(JSON.stringify(got.rows) === JSON.stringify(want), name, 'page:\n' + got.rows.join('\n') + '\ntranscript:\n' + want.join('\n'));

  // The title, then the details box over it.
  let t;
  let got = await shown();
  compare(got, transcriptScreen(transcriptOf(''), 0), 'the title screen, as the transcript draws it');
  check(got.mode === '영문 · English' && got.live === 'polite', 'before any editor: English input; a polite live region', JSON.stringify(got));
  await type('x ghdrlfehd<Enter>');
  t = transcriptOf(script);
  got = await shown();
  // The title's lines show where the box leaves them: the details' rows
  // come in their order among them.
  const want = transcriptScreen(t, t.findIndex((l) => l.includes('이  름')));
  let at = 0;
  for (const row of got.rows) if (row === want[at]) at++;
  check(at === want.length && want.includes('이 름 : 홍길동'), 'details: the fields and the name typed, as the transcript draws them',
    'page:\n' + got.rows.join('\n') + '\ntranscript:\n' + want.join('\n'));
  check(got.mode === '한글 두벌식 · Hangul 2-set', 'the Hangul editor: Hangul 2-set input', got.mode);
  check(got.focus === 'screen', 'the text layer never takes the focus from the picture', got.focus);
  // The syllable under composition is drawn after the editor found no key.
  await type('s');
  const composing = await page.eval(`new Promise((resolve) => { const t0 = Date.now(); const t = setInterval(() => {
    const rows = ossendraPage.screenText();
    if (rows.includes('성 별 : ㄴ') || Date.now() - t0 > 3000) { clearInterval(t); resolve(rows); } }, 20); })`);
  check(composing.includes('성 별 : ㄴ'), 'details: the syllable under composition', composing.join('\n'));
  await type('<RShift-Space>');
  check((await shown()).mode === '한글 세벌식 · Hangul 3-set', 'Right Shift+Space: Hangul 3-set input');
  await type('<RShift-Space> <LShift-Space>');
  check((await shown()).mode === '영문 · English', 'Left Shift+Space: English input');
  await type('<LShift-Space> ka<Enter> AB<Enter>');
  const status = transcriptOf(script).filter((l) => l.startsWith('HE_OUTS_F '));
  // The club's tab over the help box stays while the report pages show.
  const tab = transcriptOf(script + ' <Space> <Space>').filter((l) => /^HE_OUTS 2 1 /.test(l));

  // Question 1: the menu, the question and its answers, the status line.
  await type('<Space> <Space>');
  t = transcriptOf(script);
  got = await shown();
  compare(got, transcriptScreen(t, lastWipe(t), status), 'question 1: the menu, the question, its three answers, the status line');
  const answer1 = t.find((l) => /^HE_OUTS 14 33 /.test(l)).replace(/^HE_OUTS 14 33 \d+ +/, '');
  const introLine = t.find((l) => /^HE_OUTS 8 29 /.test(l)).replace(/^HE_OUTS 8 29 \d+ +/, '').replace(/ +/g, ' ').trim();
  check(got.rows.some((r) => r.includes(answer1)) && !got.rows.some((r) => r.includes(introLine)),
    'question 1: its answers are there, the introduction is gone', got.rows.join('\n'));
  // The help over the question, and the question back.
  await type('<Alt-H>');
  got = await shown();
  check(got.rows.some((r) => r.includes(introLine)) && !got.rows.some((r) => r.includes(answer1)),
    'Alt-H: the introduction over the question replaces its text', got.rows.join('\n'));
  await type('<Space>');
  got = await shown();
  compare(got, transcriptScreen(t, lastWipe(t), status), 'the question back after the help: its text again');

  // The whole test, to the first report page.
  await type('3 <Space> 1 <Space> 2 <Space> 3 <Space> 1 <Space> <Space> 2 <Space> 3 <Space> 1 <Space> <Space> ' +
             '2 <Space> 1 <Space> 3 <Space> 2 <Space> <Space>');
  t = transcriptOf(script);
  got = await shown();
  const reportFrom = lastWipe(t);
  compare(got, transcriptScreen(t, reportFrom, [...tab, ...status]), 'report page 1: its paragraphs, as the transcript draws them');
  check(got.copy, 'report page 1: the copy button shows');
  // The copy button: the whole report, all three pages, as UTF-8 text.
  const pages = [t.slice(reportFrom)];
  for (let k = 0; k < 2; k++) {
    await type('<Enter>');
    const tk = transcriptOf(script);
    pages.push(tk.slice(lastWipe(tk)));
  }
  const paragraphs = pages.flatMap((p) => p.filter((l) => /^HE_OUTS 3 \d+ /.test(l)).map((l) => l.replace(/^HE_OUTS 3 \d+ \d+ /, '').replace(/ +$/, '')));
  const copied = await page.eval(`(async () => {
    document.getElementById('copy').click();
    for (let k = 0; k < 100 && !document.getElementById('copied').textContent; k++) await new Promise((r) => setTimeout(r, 20));
    return [document.getElementById('copied').textContent, await navigator.clipboard.readText()];
  })()`);
  // The copied text: the title and the details, then the paragraphs, each
  // screen line joined to the next; blanks aside, the screen's text whole.
  const copiedLines = copied[1].split('\n').filter((l) => l);
  const bare = (lines) => lines.join('').replace(/♠/g, '').replace(/ /g, '');
  const firstOfParagraph = paragraphs.filter((l) => l.startsWith('♠')).length;
  check(copied[0] === '복사했습니다 · Copied' && copiedLines[0] === 'OSSENDRA II 성격 검사 결과' &&
    /^이름 홍길동, 성별 \S+, 혈액형 AB형$/.test(copiedLines[1]) && copiedLines.length === 2 + firstOfParagraph &&
    bare(copiedLines.slice(2)) === bare(paragraphs) && paragraphs.length > 30,
    `the copy button puts the whole report (${paragraphs.length} screen lines of three pages, ${firstOfParagraph} paragraphs) on the clipboard`,
    copied[0] + '\n' + copied[1] + '\n---\n' + paragraphs.join('\n'));
  // Share: where the browser has the Web Share API, the same text and each
  // report page's picture as a PNG; without it, the text is copied.
  const shared = await page.eval(`(async () => {
    const had = typeof navigator.share === 'function';
    await navigator.clipboard.writeText('');
    document.getElementById('copied').textContent = '';
    document.getElementById('share').click();
    for (let k = 0; k < 100 && !document.getElementById('copied').textContent; k++) await new Promise((r) => setTimeout(r, 20));
    const fallback = [had, document.getElementById('copied').textContent, await navigator.clipboard.readText()];
    let data = null;
    navigator.share = (d) => { data = d; return Promise.resolve(); };
    navigator.canShare = () => true;
    document.getElementById('share').click();
    for (let k = 0; k < 100 && !data; k++) await new Promise((r) => setTimeout(r, 20));
    const files = [];
    for (const f of (data && data.files) || []) files.push([f.name, f.type, Array.from(new Uint8Array(await f.slice(0, 4).arrayBuffer()))]);
    return { fallback, text: data && data.text, title: data && data.title, files };
  })()`);
  check(!shared.fallback[0] && shared.fallback[1] === '복사했습니다 · Copied' && shared.fallback[2] === copied[1],
    'share without the Web Share API: the report\'s text is copied', JSON.stringify(shared.fallback));
  check(shared.text === copied[1] && shared.title === 'OSSENDRA II 성격 검사 결과' &&
    JSON.stringify(shared.files.map((f) => f[0])) === '["ossendra-report-1.png","ossendra-report-2.png","ossendra-report-3.png"]' &&
    shared.files.every((f) => f[1] === 'image/png' && JSON.stringify(f[2]) === '[137,80,78,71]'),
    'share with the Web Share API: the report\'s text and the three report pages as PNG files', JSON.stringify(shared));
  await type('<Enter>');
  check(!(await shown()).copy, 'the play-again prompt: no copy button');
  await page.close();
}

// axe-core's check of the page for WCAG 2 levels A and AA, in the states a
// person meets: the title on a desktop, a question with its text layer, a
// report page with the copy button, a phone in portrait.
const axeFile = path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules', 'axe-core', 'axe.min.js');
async function axeViolations(page) {
  if (!(await page.eval('!!window.axe'))) await page.eval(fs.readFileSync(axeFile, 'utf8') + '; true');
  return page.eval(`axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] } })
    .then((r) => r.violations.map((v) => v.id + ' (' + v.impact + '): ' + v.help + ' at ' +
      v.nodes.map((n) => n.target.join(' ')).join(', ')))`, 60000);
}

async function a11y(browser, base) {
  const page = await openPage(browser, `${base}/?speed=max&trace`, (send) => send('Emulation.setDeviceMetricsOverride', metrics(1366, 768)));
  await page.eval('ossendraPage.whenIdle(0)');
  const states = [];
  states.push(['the title on a 1366 x 768 desktop', await axeViolations(page)]);
  let typed = 0;
  const type = async (keys) => {
    const events = JSON.parse(helper('events', keys));
    for (const e of events) await press(page, e.code, e.flags);
    typed += events.length;
    await page.eval(`ossendraPage.whenIdle(${typed})`, 60000);
  };
  await type(toFirstQuestion);
  states.push(['question 1 with its text layer', await axeViolations(page)]);
  await type('3 <Space> 1 <Space> 2 <Space> 3 <Space> 1 <Space> <Space> 2 <Space> 3 <Space> 1 <Space> <Space> ' +
             '2 <Space> 1 <Space> 3 <Space> 2 <Space> <Space>');
  const copy = await page.eval('!document.getElementById("report-row").hidden');
  states.push(['a report page with the copy button' + (copy ? '' : ' (not shown!)'), await axeViolations(page)]);
  await page.send('Emulation.setDeviceMetricsOverride', metrics(360, 640));
  await page.go(`${base}/?speed=max&trace`);
  await page.eval('ossendraPage.whenIdle(0)');
  states.push(['a 360 x 640 phone in portrait', await axeViolations(page)]);
  // The touch controls at the prompts a phone meets them, portrait and landscape.
  for (const v of [{ w: 390, h: 844 }, { w: 844, h: 390 }]) {
    const phone = await openPage(browser, `${base}/?speed=max&trace`, phoneSetup(v));
    await phone.eval('ossendraPage.whenIdle(0)');
    const wanted = new Set(['name', 'blood', 'question 1', 'report 1', 'play-again']);
    for (const [selector, prompt] of tapSession(3).taps) {
      const at = await settled(phone);
      if (wanted.has(at)) states.push([`the touch controls at "${at}" on a ${v.w} x ${v.h} phone`, await axeViolations(phone)]);
      await tap(phone, ...(await placed(phone, selector)).at);
    }
    await phone.close();
  }
  for (const [what, violations] of states)
    check(violations.length === 0, `axe-core, WCAG 2 A and AA: no violations on ${what}`, violations.join('\n'));
  await page.close();
}

// Touch on a 360 x 640 phone in portrait: a tap on the picture starts the
// test and brings the touch controls, whose toggle brings the full
// on-screen keyboard (no key came from a keyboard); a name typed on it in
// 2-set Hangul with the Hangul/English switch, the details, an answer on the
// second panel. The keystrokes equal those of the same keys typed on a
// keyboard, and the screen equals the headless one.
async function touch(browser, base) {
  const phone = async (send) => {
    await send('Emulation.setDeviceMetricsOverride', { width: 360, height: 640, deviceScaleFactor: 2, mobile: true });
    await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  };
  const page = await openPage(browser, `${base}/?speed=max&trace`, phone);
  await page.eval('ossendraPage.whenIdle(0)');
  check(await page.eval('!document.getElementById("keyboard")'), 'no on-screen keyboard before the page is touched');
  // A finger down and up, as a touch screen reports a tap.
  const tapAt = async (x, y) => {
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const box = (selector) => page.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return [r.left, r.top, r.width, r.height]; })()`);
  // A tap on the picture at the title is the key it waits for; the touch
  // controls come up, and their toggle brings the full keyboard.
  const canvasBox = await box('#screen');
  await tapAt(canvasBox[0] + canvasBox[2] / 2, canvasBox[1] + canvasBox[3] / 2);
  await page.eval(`ossendraPage.whenIdle(1)`);
  const toggle = await box('#keyboard-toggle');
  await tapAt(toggle[0] + toggle[2] / 2, toggle[1] + toggle[3] / 2);
  await page.eval(`new Promise((r) => { const t = setInterval(() => { if (document.getElementById('keyboard')) { clearInterval(t); r(); } }, 20); setTimeout(r, 3000); })`);
  const geometry = await page.eval(`(() => {
    const keys = Array.from(document.querySelectorAll('#keyboard button')).filter((b) => b.offsetParent && getComputedStyle(b.closest('.panel')).visibility !== 'hidden');
    const small = keys.map((b) => b.getBoundingClientRect()).filter((r) => r.width < 44 || r.height < 44);
    const k = document.getElementById('keyboard').getBoundingClientRect();
    const c = document.getElementById('screen').getBoundingClientRect();
    return { keys: keys.length, small: small.length, keyboard: [k.left, k.top, k.right, k.bottom], canvas: [c.left, c.top, c.right, c.bottom],
             scroll: document.documentElement.scrollWidth };
  })()`);
  check(geometry.keys >= 30 && geometry.small === 0, `touched: the on-screen keyboard, all ${geometry.keys} keys at least 44 x 44`, JSON.stringify(geometry));
  check(geometry.keyboard[0] >= 0 && geometry.keyboard[2] <= 360 && geometry.keyboard[3] <= 640 && geometry.canvas[3] <= geometry.keyboard[1] &&
    geometry.canvas[3] - geometry.canvas[1] >= 240 && geometry.scroll <= 360,
    'the picture and the keyboard fit the phone\'s screen together, the picture at least 240 high', JSON.stringify(geometry));
  if (fs.existsSync(axeFile)) {
    const violations = await axeViolations(page);
    check(violations.length === 0, 'axe-core, WCAG 2 A and AA: no violations with the on-screen keyboard', violations.join('\n'));
  }

  // The same keys as a key script; the taps that type them.
  const script = '<Space> <RShift-Space> <RShift-Space> ghdrlf <Backspace> <LShift-Space> Q <LShift-Space> <Enter> ska<Enter> AB<Enter> <Space> <Space> 2';
  const tap = async (code, mods = '') => {
    const sel = `#keyboard .panel:not(.off) button[data-code="${code}"]` + (mods ? `[data-mods="${mods}"]` : ':not([data-mods])');
    const b = await box(sel);
    await tapAt(b[0] + b[2] / 2, b[1] + b[3] / 2);
  };
  const letters = async (text) => { for (const ch of text) await tap('Key' + ch.toUpperCase()); };
  const labels = () => page.eval(`[document.getElementById('mode-text').textContent,
    document.querySelector('#keyboard button[data-code=KeyR]').getAttribute('aria-label')]`);
  const twoSet = await labels();
  await tap('Space', 'ShiftRight');       // to the 3-set layout
  await page.eval(`ossendraPage.whenIdle(2)`);
  const threeSet = await labels();
  check(twoSet[0] === '한글 두벌식 · Hangul 2-set' && twoSet[1] === 'ㄱ r' && threeSet[0] === '한글 세벌식 · Hangul 3-set' && threeSet[1] === 'r ㄱ',
    'the 2-set/3-set button switches the layout; the keys show their jamo first only for the 2-set layout', JSON.stringify([twoSet, threeSet]));
  await tap('Space', 'ShiftRight');       // back to 2-set
  await letters('ghdrlf');                // 홍길, the 길 under composition
  await tap('Backspace');                 // 홍기
  await tap('Space', 'ShiftLeft');        // to English
  await tap('shift');
  await tap('KeyQ');                      // a capital Q
  await tap('Space', 'ShiftLeft');        // back to Hangul
  const name = await page.eval(`ossendraPage.whenIdle(${JSON.parse(helper('events', '<Space> <RShift-Space> <RShift-Space> ghdrlf <Backspace> <LShift-Space> Q <LShift-Space>')).length})
    .then(() => ossendraPage.screenText())`);
  check(name.includes('이 름 : 홍기Q'), 'the name tapped: 2-set jamo composed into 홍기, then Q in English', name.join('\n'));
  await tap('Enter');
  await letters('ska');
  await tap('Enter');
  await tap('shift'); await tap('KeyA'); await tap('shift'); await tap('KeyB');
  await tap('Enter');
  await tap('Space'); await tap('Space');
  await tap('panel');
  await tap('Digit2', '');
  const events = JSON.parse(helper('events', script));
  await page.eval(`ossendraPage.whenIdle(${events.length})`, 60000);
  const mode = await page.eval('document.getElementById("mode-text").textContent');
  await compareScreen(page, events.length, 'vga', script, 'touch-answered');
  const tapped = await page.eval('ossendraPage.keystrokes');
  // The same keys on a keyboard, in a page of their own.
  const typedPage = await openPage(browser, `${base}/?speed=max&trace`);
  await typedPage.eval('ossendraPage.whenIdle(0)');
  for (const e of events) await press(typedPage, e.code, e.flags);
  await typedPage.eval(`ossendraPage.whenIdle(${events.length})`, 60000);
  const typed = await typedPage.eval('ossendraPage.keystrokes');
  check(JSON.stringify(tapped) === JSON.stringify(typed) && tapped.length === events.length,
    `the ${tapped.length} keystrokes tapped equal those typed on a keyboard (character, scan code, shift flags)`,
    JSON.stringify(tapped) + '\n' + JSON.stringify(typed));
  await typedPage.close();
  check(mode === '영문 · English', 'the input mode after the blood type: English', mode);
  // Back to the touch controls; then a key from a keyboard: the device has
  // one, and the touch controls go.
  const toggleAgain = await box('#keyboard-toggle');
  await tapAt(toggleAgain[0] + toggleAgain[2] / 2, toggleAgain[1] + toggleAgain[3] / 2);
  const back = await page.eval('[document.getElementById("keyboard").hidden, document.getElementById("controls").hidden]');
  await press(page, 'Space', 0);
  const gone = await page.eval('[document.getElementById("controls").hidden, document.body.classList.contains("touching")]');
  check(back[0] && !back[1] && gone[0] && !gone[1], 'the toggle again: the touch controls; a key from a physical keyboard hides them',
    JSON.stringify([back, gone]));
  await page.close();
}

// --- the test on a phone -----------------------------------------------------------

const phones = [
  // In landscape the notch and the rounded corners take 47 px at each side
  // and the home bar 21 px at the foot, as on a phone of 844 x 390.
  { w: 390, h: 844 }, { w: 360, h: 640 }, { w: 844, h: 390, insets: { left: 47, right: 47, top: 0, bottom: 21 } }, { w: 820, h: 1180 },
];
// A phone: its viewport, touch, and a screen of twice its CSS pixels.
const phoneSetup = (v) => async (send) => {
  await send('Emulation.setDeviceMetricsOverride', { width: v.w, height: v.h, deviceScaleFactor: 2, mobile: true });
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  if (v.insets) await send('Emulation.setSafeAreaInsetsOverride', { insets: v.insets });
};

// Waits until the program has taken every key queued and waits again (or
// has ended).
const settled = (page) => page.eval(`new Promise((resolve) => {
  const t0 = Date.now();
  const t = setInterval(() => {
    const p = ossendraPage;
    if ((p.queue.length === 0 && p.idleAfter === p.taken && p.idlePrompt === p.waitingAt) || p.exitStatus !== null || Date.now() - t0 > 20000) {
      clearInterval(t);
      resolve(p.running ? p.idlePrompt : 'ended');
    }
  }, 10);
})`, 30000);

async function tap(page, x, y) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// The rectangle of the first element `selector` picks, and whether it and
// every button shown under or beside the picture (the touch controls, share
// and copy, the toggles) lie inside the viewport.
const placed = (page, selector, insets = { left: 0, right: 0, top: 0, bottom: 0 }) => page.eval(`(() => {
  const e = document.querySelector(${JSON.stringify(selector)});
  if (!e) return null;
  const s = ${JSON.stringify(insets)};
  const inside = (r) => r.left >= s.left && r.top >= s.top && r.right <= innerWidth - s.right + 0.5 && r.bottom <= innerHeight - s.bottom + 0.5;
  const r = e.getBoundingClientRect();
  const all = Array.from(document.querySelectorAll('#dock button')).filter((b) => b.offsetParent !== null).map((b) => b.getBoundingClientRect());
  const c = document.getElementById('screen').getBoundingClientRect();
  return { at: [r.left + r.width / 2, r.top + r.height / 2], inside: inside(r), all: all.every(inside), buttons: all.length,
           small: all.filter((b) => b.height < 44).length, picture: [c.width, c.height], scrolled: scrollY };
})()`);

// The taps of a whole session (selectors of what is tapped, in order) and
// the same keys as a key script. The answers pick paragraphs whose screen
// lines break words: 4-3 ("지" / "나친"), 9-2 ("아웃" / "사이더").
const answers = [1, 2, 3, 3, 1, 2, 3, 1, 2, 3, 1, 2];
function tapSession(pages) {
  const taps = [['#screen', 'title'], ['[data-code=KeyD]', 'name'], ['[data-code=KeyL]', 'name'], ['[data-code=Enter]', 'name'],
    ['[data-value=남]', 'sex'], ['[data-value=AB]', 'blood'], ['.next', 'pager'], ['.next', 'pager']];
  let script = '<Space> dl<Enter> ska<Enter> AB<Enter> <Space> <Space> ';
  answers.forEach((a, k) => {
    taps.push([`[data-answer="${a}"]`, 'question ' + (k + 1)]);
    script += a + ' <Space> ';
    if (k === 4 || k === 7 || k === 11) {
      taps.push(['.next', 'interlude']);
      script += '<Space> ';
    }
  });
  for (let p = 1; p <= pages; p++) {
    taps.push(['.next', 'report ' + p]);
    script += '<Enter> ';
  }
  taps.push(['[data-value=n]', 'play-again']);
  return { taps, script: script + 'n' };
}

async function canvasRgba(page) {
  return page.eval(`(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let bin = '';
    for (let k = 0; k < d.length; k += 0x8000) bin += String.fromCharCode.apply(null, d.subarray(k, k + 0x8000));
    return { width: c.width, height: c.height, rgba: btoa(bin) };
  })()`);
}
function comparePixels(s, png, name) {
  const raw = path.join(workDir, name + '.page.rgba');
  fs.writeFileSync(raw, Buffer.from(s.rgba, 'base64'));
  const r = spawnSyncSafe(helperBin, ['compare', raw, String(s.width), String(s.height), png, path.join(workDir, name + '.page')]);
  return r;
}

// A whole session by taps alone on each phone, from the title to "아니요".
async function phone(browser, base) {
  const { taps, script } = tapSession(3);
  const endPng = path.join(workDir, 'phone-end.headless.png');
  const h = spawnSyncSafe(headlessBin, ['--headless', '--adapter=vga', '--keys-text=' + script, '--shot-at-end=' + endPng]);
  check(h.status === 0, 'the headless run of the tapped keys ends with N (status 0)', h.stderr);
  for (const v of phones) {
    const name = `${v.w}x${v.h}`;
    const page = await openPage(browser, `${base}/?speed=max&trace`, phoneSetup(v));
    await page.eval('ossendraPage.whenIdle(0)');
    // Before any touch the title says how to start, over the picture.
    const hint = await page.eval(`(() => {
      const h = document.getElementById('start-hint'), c = document.getElementById('screen').getBoundingClientRect();
      const r = h.getBoundingClientRect();
      return [h.hidden, h.textContent, r.left >= c.left && r.right <= c.right && r.top >= c.top && r.bottom <= c.bottom, [r.left, r.top, r.right, r.bottom], [c.left, c.top, c.right, c.bottom]];
    })()`);
    check(!hint[0] && hint[1] === '화면을 누르면 시작합니다 · Touch to start' && hint[2],
      `${name}: before a touch, "touch to start" over the picture at the title`, JSON.stringify(hint));
    const misplaced = [], small = [], prompts = [], liveFaults = [], coveredText = [], shortColumn = [], fewLines = [];
    let narrowest = Infinity;
    let lowest = Infinity, reading = null, order = null;
    for (const [selector, prompt] of taps) {
      const at = await settled(page);
      prompts.push(at);
      const where = await placed(page, selector, v.insets);
      if (!where || !where.inside || !where.all || where.scrolled) misplaced.push(`${prompt} ${selector}: ${JSON.stringify(where)}`);
      if (where && where.small) small.push(`${prompt}: ${where.small} of ${where.buttons}`);
      if (at !== 'title') lowest = Math.min(lowest, where ? where.picture[1] : 0);
      const live = await page.eval(`[document.getElementById('reading').getAttribute('aria-live'), document.getElementById('reading').innerText]`);
      // The introduction's lines, broken between words, read as they run.
      if (live[1].includes('요정과') && !live[1].includes('숲에서 만난 사람이나 요정과 함께하셔도 좋습니다.')) liveFaults.push(`${at}: ${JSON.stringify(live)}`);
      if (live[0] !== 'polite' || /[@‼]/.test(live[1]) || live[1].split('\n').some((r) => ['새빛', '컴퓨', '만든 팀'].includes(r.trim())))
        liveFaults.push(`${at}: ${JSON.stringify(live)}`);
      // The text to read is never under the controls: what of it shows
      // lies clear of the dock, at least a line of it, the rest scrolled to.
      const covered = await page.eval(`(() => {
        const r = document.getElementById('reading'), d = document.getElementById('dock').getBoundingClientRect();
        if (!r.textContent || r.offsetParent === null) return null;
        let top = r.getBoundingClientRect().top, bottom = r.getBoundingClientRect().bottom;
        for (let e = r.parentElement; e; e = e.parentElement) {
          if (getComputedStyle(e).overflowY === 'visible') continue;
          const b = e.getBoundingClientRect();
          top = Math.max(top, b.top); bottom = Math.min(bottom, b.bottom);
        }
        bottom = Math.min(bottom, innerHeight);
        const line = parseFloat(getComputedStyle(r).lineHeight);
        const keys = Array.from(document.querySelectorAll('#controls button[data-code^=Key]')).map((b) => b.getBoundingClientRect().width);
        return { shown: [top, bottom], dock: [d.top, d.bottom], under: Math.max(0, Math.min(bottom, d.bottom) - Math.max(top, d.top)), line,
                 side: document.getElementById('side').getBoundingClientRect().bottom, foot: innerHeight - ${(v.insets || { bottom: 0 }).bottom},
                 narrowest: keys.length ? Math.min(...keys) : null };
      })()`);
      if (v.w > v.h && covered && (covered.under > 0.5 || covered.shown[1] - Math.max(covered.shown[0], 0) < covered.line))
        coveredText.push(`${at}: ${JSON.stringify(covered)}`);
      // A report page's text shows above the controls before any scrolling,
      // enough of it to read on.
      if (/^report /.test(at) && covered) {
        const lines = (Math.min(covered.shown[1], covered.dock[0]) - Math.max(covered.shown[0], 0)) / covered.line;
        if (lines < 6) fewLines.push(`${at}: ${lines.toFixed(2)} lines ${JSON.stringify(covered)}`);
      }
      if (v.w > v.h && at !== 'title' && covered && covered.side < covered.foot - 1) shortColumn.push(`${at}: ${JSON.stringify(covered)}`);
      if (v.w > v.h && at === 'name' && covered) narrowest = Math.min(narrowest, covered.narrowest);
      if (at === 'question 1') {
        // In reading order the question comes before its controls, with
        // little before it (the title bar's heading).
        order = await page.eval(`(() => {
          const q = Array.from(document.querySelectorAll('#reading p')).find((p) => /^1\\. /.test(p.textContent));
          const first = document.querySelector('#controls button');
          const before = q ? Array.from(document.querySelectorAll('h1, h2, p, button, select, input, canvas'))
            .filter((e) => (e.compareDocumentPosition(q) & Node.DOCUMENT_POSITION_FOLLOWING) && e.offsetParent !== null).length : -1;
          return { question: q && q.textContent, before, controlsAfter: !!(q && first && (q.compareDocumentPosition(first) & Node.DOCUMENT_POSITION_FOLLOWING)) };
        })()`);
      }
      if (at === 'report 1') {
        reading = await page.eval(`(() => {
          const r = document.getElementById('reading');
          const p = Array.from(r.querySelectorAll('p')).find((e) => e.textContent.includes('나르키소스'));
          if (p) p.scrollIntoView({ block: 'center' });
          const b = p && p.getBoundingClientRect();
          // Where the text scrolls in a box of its own (beside the picture),
          // a paragraph taller than the box fills it, the rest scrolled to.
          const box = r.getBoundingClientRect(), tall = getComputedStyle(r).overflowY === 'auto' && !!b && b.height > r.clientHeight;
          const out = { size: parseFloat(getComputedStyle(r).fontSize), text: r.innerText, heading: r.querySelector('h2') && r.querySelector('h2').textContent,
                        reached: !!b && ((b.top >= 0 && b.bottom <= innerHeight) || (tall && b.top <= box.top && b.bottom >= box.bottom)),
                        at: b && [b.top, b.bottom, innerHeight] };
          scrollTo(0, 0);
          return out;
        })()`);
      }
      if (process.env.OSSENDRA_WEB_SHOTS) {
        const shot = await page.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(path.join(workDir, `${name}-${prompts.length}.png`), Buffer.from(shot.data, 'base64'));
      }
      if (!where) break;
      await tap(page, ...where.at);
    }
    const end = await settled(page);
    const expected = taps.map((t) => t[1]);
    check(JSON.stringify(prompts) === JSON.stringify(expected) && end === 'ended',
      `${name}: a whole session in ${taps.length} taps (at most 30), each at the prompt the program named`,
      JSON.stringify(prompts) + ' then ' + end);
    check(taps.length <= 30 && misplaced.length === 0,
      `${name}: at every prompt its controls lie inside the viewport${v.insets ? ', clear of the safe-area insets' : ''}, unscrolled`, misplaced.join('\n'));
    check(small.length === 0, `${name}: every touch control is at least 44 px high`, small.join('\n'));
    check(order && order.question && order.before <= 3 && order.controlsAfter,
      `${name}: at question 1 its text comes before its controls, with at most 3 elements before it in reading order`, JSON.stringify(order));
    check(liveFaults.length === 0, `${name}: the live region never holds "@" hints, "‼" or half-covered fragments; the introduction reads as it runs`, liveFaults.join('\n'));
    if (v.w > v.h) check(coveredText.length === 0, `${name}: in landscape the controls never cover the text to read, and at least a line of it shows`, coveredText.join('\n'));
    check(fewLines.length === 0, `${name}: at each report page at least 6 lines of its text show above the controls, unscrolled`, fewLines.join('\n'));
    if (v.w > v.h) check(shortColumn.length === 0, `${name}: in landscape the column of text and controls reaches the foot of the safe area`, shortColumn.join('\n'));
    // The keys' width beside a picture kept 280 px high: of the safe area's
    // 750 px, 33 px is what is left to each of ten keys in a row.
    if (v.w > v.h) check(narrowest >= 33, `${name}: in landscape the name's letter keys are at least 33 px wide`, narrowest);
    if (v.w > v.h) check(lowest >= 280, `${name}: in landscape the picture is at least 280 px high beside the controls`, lowest);
    const joined = ['지나친 자기애', '아웃사이더입니다', '뜻밖의 소질을', '잊어버리기도', '좀 더 대담하게'];
    check(reading && reading.size >= 16 && reading.reached && reading.heading === 'OSSENDRA II 성격 검사 결과' &&
      reading.text.includes('이름 이, 성별 남, 혈액형 AB형') && joined.every((w) => reading.text.includes(w)),
      `${name}: the report's text to read at ${reading && reading.size} px under its title and the name, words the screen split whole`,
      JSON.stringify(reading));
    const shown = await canvasRgba(page);
    const r = comparePixels(shown, endPng, `phone-${name}-end`);
    check(r.status === 0, `${name}: the pixels at the end equal the headless run of the same keys`, r.stderr);
    await page.close();
  }
}

// Never lost: a reload at each of the twelve questions and at each report
// page brings back that screen (the keys so far replayed), equal to the
// headless run's; "Start over" goes back to the title.
async function resume(browser, base) {
  const page = await openPage(browser, `${base}/?speed=max&trace`, (send) => send('Emulation.setDeviceMetricsOverride', metrics(390, 844)));
  await page.eval('ossendraPage.whenIdle(0)');
  let script = '', typed = 0;
  const type = async (keys) => {
    const events = JSON.parse(helper('events', keys));
    for (const e of events) await press(page, e.code, e.flags);
    typed += events.length;
    script += ' ' + keys;
    await page.eval(`ossendraPage.whenIdle(${typed})`, 60000);
  };
  const reloadAt = async (name) => {
    await page.reload();
    const replayed = await page.eval('ossendraPage.replayed');
    await compareScreen(page, typed, 'vga', script, `resume-${name}`);
    return replayed;
  };
  await type('<Space> dl<Enter> ska<Enter> AB<Enter> <Space> <Space>');
  const points = [];
  for (let n = 1; n <= 12; n++) {
    points.push([`question ${n}`, await reloadAt(`question-${n}`), await page.eval('ossendraPage.idlePrompt')]);
    await type(answers[n - 1] + ' <Space>' + (n === 5 || n === 8 || n === 12 ? ' <Space>' : ''));
  }
  for (let p = 1; p <= 3; p++) {
    points.push([`report ${p}`, await reloadAt(`report-${p}`), await page.eval('ossendraPage.idlePrompt')]);
    await type('<Enter>');
  }
  check(points.every(([want, replayed, at]) => at === want && replayed > 0),
    'after each reload the program waits at the same prompt, the keys so far replayed', JSON.stringify(points));
  await page.eval(`document.getElementById('start-over').click()`);
  await page.eval('new Promise((r) => setTimeout(r, 200))');
  await page.reload().catch(() => {});
  const fresh = await page.eval('ossendraPage.whenIdle(0).then(() => [ossendraPage.replayed, ossendraPage.idlePrompt])');
  check(fresh[0] === 0 && fresh[1] === 'title', '"Start over": the title again, nothing replayed', JSON.stringify(fresh));
  await page.close();
}

// Offline: after one visit (the service worker has kept the files), a
// reload with no network runs a whole session.
async function offline(browser, base) {
  const page = await openPage(browser, `${base}/?speed=max&trace`);
  const ready = await page.eval(`navigator.serviceWorker.ready.then((r) => new Promise((resolve) => {
    const w = r.active;
    if (w.state === 'activated') resolve(w.state);
    w.addEventListener('statechange', () => { if (w.state === 'activated') resolve(w.state); });
  }))`, 30000);
  // The manifest parses and the page can be installed (added to the home screen).
  const manifest = await page.send('Page.getAppManifest', {});
  const installable = await page.send('Page.getInstallabilityErrors', {}).catch((e) => ({ installabilityErrors: [{ errorId: String(e) }] }));
  check(manifest.errors.length === 0 && /"name": "OSSENDRA II 성격 검사"/.test(manifest.data) &&
    installable.installabilityErrors.length === 0, 'the web app manifest parses and the page is installable',
    JSON.stringify([manifest.errors, installable.installabilityErrors]));
  // The worker has kept every file once it is active.
  await page.send('Network.enable', {});
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: 0, uploadThroughput: 0 });
  await page.reload();
  const controlled = await page.eval('!!navigator.serviceWorker.controller');
  const { script } = tapSession(3);
  const events = JSON.parse(helper('events', script));
  for (const e of events) await press(page, e.code, e.flags);
  const end = await page.eval(`new Promise((resolve) => { const t = setInterval(() => {
    if (ossendraPage.exitStatus !== null) { clearInterval(t); resolve([ossendraPage.exitStatus, document.getElementById('farewell-text').textContent]); } }, 20); })`, 60000);
  check(ready === 'activated' && controlled && end[0] === 0 && end[1] === 'Thanks You...',
    'offline after one visit: the page comes from the service worker and a whole session runs to "Thanks You..."',
    JSON.stringify([ready, controlled, end]));
  // A new build replaces the old one cleanly: one cache, named by the hash.
  const caches = await page.eval('caches.keys()');
  check(caches.length === 1 && /^ossendra-[0-9a-f]{16}$/.test(caches[0]), 'one cache, named by the build\'s content hash', JSON.stringify(caches));
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.close();
}

// A keyboard user: from the picture F6 leads out to the page's controls,
// Tab reaches every one of them, and a button works with Enter and Space.
// On a phone, the touch controls work from the keyboard too: the arrows
// move between the answers, Enter and Space give one.
async function keys(browser, base) {
  const page = await openPage(browser, `${base}/?speed=max&trace`, (send) => send('Emulation.setDeviceMetricsOverride', metrics(1366, 768)));
  await page.eval('ossendraPage.whenIdle(0)');
  await press(page, 'F6', 0);
  const first = await page.eval('document.activeElement.id');
  const reached = new Set();
  // Round the page once: Tab in the picture is the program's again.
  for (let k = 0; k < 60; k++) {
    const id = await page.eval('document.activeElement.id || document.activeElement.tagName');
    if (id === 'screen' || id === 'BODY') break;
    reached.add(id);
    await press(page, 'Tab', 0);
  }
  const all = await page.eval(`Array.from(document.querySelectorAll('button, select, input')).filter((e) => e.offsetParent !== null && !e.disabled).map((e) => e.id)`);
  const missed = all.filter((id) => !reached.has(id));
  check(first !== 'screen' && missed.length === 0 && all.length >= 8, `F6 leads out of the picture; Tab reaches all ${all.length} controls`,
    'first ' + first + ', missed ' + missed.join(', '));
  // Each control is named once, in the page's language, though it shows both.
  const twice = await page.eval(`Array.from(document.querySelectorAll('button, select, input')).filter((e) => e.offsetParent !== null)
    .map((e) => e.getAttribute('aria-label') || (e.labels && e.labels[0] && e.labels[0].textContent) || e.textContent)
    .filter((name) => name.includes(' · '))`);
  check(twice.length === 0, 'every control is named once, in Korean', twice.join('\n'));
  const toggled = [];
  for (const key of ['Enter', 'Space']) {
    await page.eval(`document.getElementById('mute').focus()`);
    await typeKey(page, key);
    toggled.push(await page.eval(`document.getElementById('mute').getAttribute('aria-pressed')`));
  }
  check(JSON.stringify(toggled) === '["true","false"]', 'a button works with Enter and with Space', JSON.stringify(toggled));
  // A letter typed while a button has the focus is still the program's.
  const typedBefore = await page.eval('ossendraPage.keystrokes.length');
  await press(page, 'KeyA', 0);
  const letter = await page.eval(`ossendraPage.whenIdle(ossendraPage.taken).then(() => [document.activeElement.id, ossendraPage.keystrokes.slice(${typedBefore})])`);
  check(letter[0] === 'mute' && JSON.stringify(letter[1]) === '[[97,30,0]]', 'a letter typed on a focused button reaches the program', JSON.stringify(letter));
  const focusVisible = await page.eval(`(() => { const s = getComputedStyle(document.getElementById('mute'), ':focus-visible'); return document.getElementById('mute').matches(':focus-visible'); })()`);
  check(focusVisible, 'the focus is visible on a control reached by the keyboard');
  await press(page, 'F6', 0);
  check(await page.eval('document.activeElement.id') === 'screen', 'F6 again: back to the picture');
  await page.close();

  // The touch controls from a keyboard (a tablet with one).
  const tablet = await openPage(browser, `${base}/?speed=max&trace`, phoneSetup({ w: 820, h: 1180 }));
  await tablet.eval('ossendraPage.whenIdle(0)');
  const c = await placed(tablet, '#screen');
  await tap(tablet, ...c.at);
  for (const [selector] of tapSession(3).taps.slice(1, 8)) {
    await settled(tablet);
    await tap(tablet, ...(await placed(tablet, selector)).at);
  }
  const atQuestion = await settled(tablet);
  await tablet.eval(`document.getElementById('screen').focus()`);
  await press(tablet, 'F6', 0);
  const out = await tablet.eval('document.activeElement.dataset.answer || document.activeElement.id');
  await press(tablet, 'ArrowDown', 0);
  await typeKey(tablet, 'Enter');
  const second = await settled(tablet);
  await tablet.eval(`document.querySelector('#controls [data-answer="3"]').focus()`);
  await typeKey(tablet, 'Space');
  const third = await settled(tablet);
  const given = await tablet.eval('ossendraPage.keystrokes.slice(-4).map((k) => k[0])');
  check(atQuestion === 'question 1' && out === '1' && second === 'question 2' && third === 'question 3' &&
    JSON.stringify(given) === '[50,32,51,32]',
    'on the touch controls, F6 leads to the first answer, an arrow to the next, Enter and Space give it with its Space',
    JSON.stringify([atQuestion, out, second, third, given]));
  await tablet.close();
}

async function startup(browser, base) {
  // The reference, in the same browser and run: a blank page's load in a
  // fresh tab (the machine's load shows in both).
  const reference = [];
  for (let k = 0; k < 3; k++) {
    const blank = await browser.send('Target.createTarget', { url: `${base}/reference.html` });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: blank.targetId, flatten: true });
    let loaded = null;
    for (let n = 0; n < 100 && !loaded; n++) {
      const r = await browser.send('Runtime.evaluate', { expression: "document.readyState === 'complete' && performance.getEntriesByType('navigation')[0].loadEventEnd", returnByValue: true }, sessionId).catch(() => null);
      loaded = r && r.result.value;
      if (!loaded) await sleep(20);
    }
    reference.push(loaded);
    await browser.send('Target.closeTarget', { targetId: blank.targetId });
  }
  const ref = reference.sort((a, b) => a - b)[1];
  console.log(`reference: a blank page loads in ${ref.toFixed(0)} ms (median of 3)`);
  for (const adapter of ['vga', 'ega', 'hercules']) {
    const page = await openPage(browser, `${base}/?adapter=${adapter}&speed=max&trace`);
    const t = await page.eval(`ossendraPage.whenIdle(0).then(() => [performance.now(), ossendraPage.idleVirtualMs,
      performance.getEntriesByName(new URL('ossendra.wasm', location.href).href)[0]?.responseEnd || 0, ossendraPage.readyAt,
      ossendraPage.firstFrameAt])`);
    // Idle cost: the renderer's busy time over two seconds of waiting for a key.
    const busy = async () => {
      const m = (await page.send('Performance.getMetrics')).metrics;
      return m.find((x) => x.name === 'TaskDuration').value;
    };
    await page.send('Performance.enable');
    const b0 = await busy();
    await sleep(2000);
    const b1 = await busy();
    console.log(`startup ${adapter} (speed=max): first screen waiting for a key ${t[0].toFixed(0)} ms after navigation start ` +
      `(${(t[0] / ref).toFixed(1)} x the blank page; code fetched at ${t[2].toFixed(0)}, program started at ${t[3].toFixed(0)}, ` +
      `first picture at ${t[4].toFixed(0)} ms; program time ${t[1].toFixed(0)} ms); ` +
      `waiting for a key costs ${((b1 - b0) / 2 * 100).toFixed(1)} % of a core`);
    await page.close();
  }
  // The first screen on a slow mobile link (2 s latency, 50 KB/s each way,
  // emulated by DevTools), with the files as they are and with the
  // precompressed copies served; a fresh tab each, nothing cached.
  for (const precompressed of [false, true]) {
    const server = await serve(webDir, precompressed);
    const at = `http://127.0.0.1:${server.address().port}`;
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const send = (method, params) => browser.send(method, params, sessionId);
    await send('Runtime.enable');
    await send('Network.enable', {});
    await send('Network.setCacheDisabled', { cacheDisabled: true });
    await send('Network.emulateNetworkConditions', { offline: false, latency: 2000, downloadThroughput: 51200, uploadThroughput: 51200 });
    await send('Page.navigate', { url: `${at}/?speed=max&trace` });
    let first = null;
    for (let k = 0; k < 1200 && first === null; k++) {
      const r = await send('Runtime.evaluate', { expression: 'window.ossendraPage && ossendraPage.idleAfter >= 0 ? performance.now() : null', returnByValue: true }).catch(() => null);
      first = r && r.result && r.result.value;
      if (first === null || first === undefined) { first = null; await sleep(50); }
    }
    if (process.env.OSSENDRA_WEB_TIMING) {
      const r = await send('Runtime.evaluate', { expression: `JSON.stringify(performance.getEntriesByType('resource').map((e) => [e.name.replace(/.*\\//, ''), Math.round(e.startTime), Math.round(e.responseEnd), e.transferSize]))`, returnByValue: true });
      console.log(r.result.value);
    }
    console.log(`slow link (2 s latency, 50 KB/s)${precompressed ? ', precompressed copies served' : ''}: first screen waiting for a key at ${first === null ? 'never' : (first / 1000).toFixed(1) + ' s'}`);
    await browser.send('Target.closeTarget', { targetId });
    server.close();
  }
  const files = ['ossendra.wasm', 'ossendra.js', 'index.html', ...fs.readdirSync(webDir).filter((f) => f.endsWith('.js') && !f.startsWith('ossendra') && f !== 'sw.js')];
  const sizes = (suffix) => files.reduce((n, f) => n + fs.statSync(path.join(webDir, f + suffix)).size, 0);
  console.log(`size of the first load (${files.length} files): ${sizes('')} bytes, ${sizes('.gz')} with gzip, ${sizes('.br')} with Brotli`);
  passed++;
}

async function main() {
  const require = args.includes('--require');
  const missing = (what) => {
    console.log(what + (require ? '' : ': skipped'));
    if (require) console.log('0 passed, 1 failed');
    process.exit(require ? 1 : 77);
  };
  try { execFileSync(chromiumBin, ['--version'], { stdio: 'ignore' }); } catch { missing('chromium not found'); }
  if (!fs.existsSync(path.join(webDir, 'ossendra.wasm'))) missing('no built page in ' + webDir + ' (tools/build-web.sh)');
  if (test === 'a11y' && !fs.existsSync(axeFile)) missing('no axe-core in ' + path.dirname(axeFile) + ' (tools/install-deps.sh)');
  const server = await serve(webDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchChromium();
  try {
    const tests = { screens, farewell, keytable, whole, startup, layout, settings, text, a11y, touch, phone, resume, offline, keys };
    if (!tests[test]) throw new Error('no test ' + test);
    await tests[test](browser, base);
  } catch (e) {
    check(false, test, e.stack || e);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.log(String(e.stack || e));
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
