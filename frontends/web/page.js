// The page around the program: canvas, keyboard, sound, screenshot, the end
// of a run. The program (ossendra.js + ossendra.wasm) calls the methods of
// window.ossendraPage; everything the page does for it is here.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);

  // Settings: what the person chose on this page last time (localStorage),
  // unless the address names a setting itself (?adapter=ega&aspect=square).
  const choices = {
    adapter: ['vga', 'ega', 'hercules'],
    phosphor: ['white', 'paperwhite', 'amber', 'green'],
    aspect: ['4:3', 'square'],
    scale: ['auto', 'integer', 'fit'],
  };
  const defaults = { adapter: 'vga', phosphor: 'white', aspect: '4:3', scale: 'auto', volume: 50, muted: false };
  const storageKey = 'ossendra.settings';
  // Only what the page itself writes is read back: a plain object of known
  // names. Anything else stored under the key (another page's value, a hand
  // edit, JSON that is not an object) is dropped for the defaults.
  function readStored() {
    let value;
    try { value = JSON.parse(localStorage.getItem(storageKey) || '{}'); } catch { return {}; }
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
    const kept = {};
    for (const name of Object.keys(defaults)) if (valid(name, value[name])) kept[name] = value[name];
    return kept;
  }
  const stored = readStored();
  function valid(name, value) {
    if (name === 'volume') return Number.isFinite(value) && value >= 0 && value <= 100;
    if (name === 'muted') return typeof value === 'boolean';
    return choices[name].includes(value);
  }
  function fromUrl(name) {
    if (!params.has(name)) return undefined;
    const text = params.get(name);
    if (name === 'volume') return /^[0-9]+$/.test(text) ? Number(text) : NaN;  // decimal, as on the command line
    if (name === 'muted') return text !== '0' && text !== 'false';
    return text;
  }
  const settings = {};
  for (const name of Object.keys(defaults)) {
    const url = fromUrl(name);
    settings[name] = valid(name, url) ? url : valid(name, stored[name]) ? stored[name] : defaults[name];
  }
  // A choice made on the page is kept for the next visit.
  function remember(name, value) {
    settings[name] = value;
    stored[name] = value;
    try { localStorage.setItem(storageKey, JSON.stringify(stored)); } catch { /* private mode: this visit only */ }
  }
  // An adapter the page does not offer (?adapter=ega-mono) still goes to the
  // program, which says what it knows.
  const adapter = params.has('adapter') ? params.get('adapter') : settings.adapter;
  const echoKeys = params.has('echo-keys');
  // Tests ask for the screen at each moment the program has caught up with
  // the typing (?trace); an ordinary visit keeps no copies.
  const trace = params.has('trace') || echoKeys;

  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false, willReadFrequently: trace });
  const farewell = document.getElementById('farewell');
  const farewellText = document.getElementById('farewell-text');
  const restartButton = document.getElementById('restart');
  const muteButton = document.getElementById('mute');
  const shotButton = document.getElementById('shot');
  const status = document.getElementById('status');

  // Lock bits of the BIOS shift-flag byte (0040:0017).
  const kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40;
  // keymap::Kind
  const kModifier = 3, kToggle = 4;

  const page = {
    adapter,
    table: [],            // [code, kind, flag] in keymap's order
    palette: [],          // the 16 colours, [r, g, b]
    byCode: new Map(),    // code -> index
    queue: [],            // key events for the program: { entry, press }
    capacity: 15,         // the BIOS keyboard buffer's: keys beyond it are lost, as on a PC
    dropped: 0,
    waker: null,
    restartWaker: null,
    running: true,
    taken: 0,             // key presses the program has taken from the queue
    idleAfter: -1,        // keys taken when the program last caught up
    idleShot: null,       // the screen at that moment (with ?trace)
    idleWaiters: [],
    keystrokes: [],       // BIOS keystrokes delivered (with ?trace)
    sounds: [],           // [due time (performance.now), hz, bell] (with ?trace)
    stdout: '',
    stderr: '',
    exitStatus: null,
    firstFrameAt: null,   // performance.now() of the first picture
    audio: null,
    settings,
    inputMode: -1,        // as the program's editors left it (0 English, 2 or 3 Hangul)
    layout: null,         // how the picture was last laid out (for tests)
  };
  window.ossendraPage = page;

  // --- from the program ---------------------------------------------------------

  let tellQueued = () => {};
  page.setup = function (keysJson, paletteJson, queued, capacity, quick) {
    tellQueued = queued;
    page.setQuick = quick;
    page.capacity = capacity;
    page.palette = JSON.parse(paletteJson);
    page.table = JSON.parse(keysJson);
    page.table.forEach((entry, index) => page.byCode.set(entry[0], index));
    status.textContent = '';
  };

  page.prompt = function (name) { page.waitingAt = name; };

  page.takeKey = function () {
    if (page.queue.length === 0) return -1;
    const { entry, press } = page.queue.shift();
    if (press) {
      page.taken++;
      pressesQueued--;
    }
    tellQueued(page.queue.length);
    return entry;
  };

  page.present = function (rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    }
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    if (litColour) recolour(pixels, kWhite, litColour);
    ctx.putImageData(new ImageData(pixels, width, height), 0, 0);
    if (page.firstFrameAt === null) page.firstFrameAt = performance.now();
  };

  page.idle = function (virtualMs) {
    const taken = page.taken;
    page.idleAfter = taken;
    page.idleVirtualMs = virtualMs;
    if (trace) page.idleShot = ctx.getImageData(0, 0, canvas.width, canvas.height);
    const ready = page.idleWaiters.filter((w) => taken >= w.n);
    page.idleWaiters = page.idleWaiters.filter((w) => taken < w.n);
    ready.forEach((w) => w.resolve(taken));
  };

  // The screen's text for screen readers: one paragraph per text row, in a
  // polite live region. Rows that stay are left alone, so only what is new
  // is read out; the focus never moves.
  const screenText = document.getElementById('screen-text');
  const modeText = document.getElementById('mode-text');
  const reportRow = document.getElementById('report-row');
  const inputModes = { 0: '영문 · English', 2: '한글 두벌식 · Hangul 2-set', 3: '한글 세벌식 · Hangul 3-set' };
  page.report = '';
  function showText(rows) {
    const old = Array.from(screenText.children);
    const keep = new Map();
    for (const p of old) {
      const list = keep.get(p.textContent) || [];
      list.push(p);
      keep.set(p.textContent, list);
    }
    const next = rows.map((row) => {
      const list = keep.get(row);
      if (list && list.length) return list.shift();
      const p = document.createElement('p');
      p.textContent = row;
      return p;
    });
    for (const p of old) if (!next.includes(p)) p.remove();
    next.forEach((p, k) => {
      if (screenText.children[k] !== p) screenText.insertBefore(p, screenText.children[k] || null);
    });
  }
  page.screen = function (text, report, inputMode) {
    showText(text.split('\n').filter((row) => row));
    page.report = report;
    reportRow.hidden = !report;
    if (!report) document.getElementById('copied').textContent = '';
    modeText.textContent = inputModes[inputMode] || '—';
    if (inputMode !== page.inputMode) {
      page.inputMode = inputMode;
      labelKeys();
    }
  };
  page.screenText = () => Array.from(screenText.children).map((p) => p.textContent);

  // The whole report as UTF-8 text on the clipboard.
  async function copyReport() {
    const said = document.getElementById('copied');
    try {
      await navigator.clipboard.writeText(page.report);
      said.textContent = '복사했습니다 · Copied';
    } catch {
      // Without the asynchronous clipboard (an address that is not secure).
      const area = document.createElement('textarea');
      area.value = page.report;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      const ok = document.execCommand('copy');
      area.remove();
      said.textContent = ok ? '복사했습니다 · Copied' : '복사하지 못했습니다 · Could not copy';
    }
  }
  document.getElementById('copy').addEventListener('click', copyReport);

  page.keystroke = function (ch, scan, flags) {
    if (trace) page.keystrokes.push([ch, scan, flags]);
  };

  page.output = function (bytes, stream) {
    let text = '';
    for (const b of bytes) if (b >= 0x20 || b === 0x0a) text += String.fromCharCode(b);
    if (stream === 1) page.stdout += text;
    else page.stderr += text;
  };

  page.wait = function (ms) {
    return new Promise((resolve) => {
      const timer = setTimeout(done, Math.max(0, ms));
      function done() {
        clearTimeout(timer);
        page.waker = null;
        resolve();
      }
      page.waker = done;
    });
  };

  page.finished = function (exitStatus) {
    page.running = false;
    page.exitStatus = exitStatus;
    stopSound();
    const text = (page.stdout + page.stderr).trim();
    farewellText.textContent = text || '(exit status ' + exitStatus + ')';
    farewell.hidden = false;
    page.screen(farewellText.textContent, '', -1);
    restartButton.focus();
  };

  page.waitRestart = function () {
    return new Promise((resolve) => { page.restartWaker = resolve; });
  };

  function restart() {
    if (!page.restartWaker) return;
    farewell.hidden = true;
    page.stdout = page.stderr = '';
    page.exitStatus = null;
    page.queue = [];
    pressesQueued = 0;
    tellQueued(0);
    page.running = true;
    const wake = page.restartWaker;
    page.restartWaker = null;
    canvas.focus();
    wake();
  }
  restartButton.addEventListener('click', restart);

  // For tests: resolves when the program has taken `n` keys and waits again.
  page.whenIdle = function (n) {
    return new Promise((resolve) => {
      if (page.idleAfter >= n && pressesQueued === 0) resolve(page.idleAfter);
      else page.idleWaiters.push({ n, resolve });
    });
  };

  // --- keyboard -------------------------------------------------------------------

  // Every key event goes to the program as it happened (the program keeps
  // the held modifiers with the window's own key state): the table index,
  // down or up, auto-repeat, the browser's lock states and which of Shift,
  // Ctrl and Alt it says are down, packed in one number.
  const kDown = 1 << 8, kRepeat = 1 << 9, kReleaseAll = 0xff;
  function locks(event) {
    if (!event.getModifierState) return 0;
    return (event.getModifierState('ScrollLock') ? kScrollLock : 0) |
           (event.getModifierState('NumLock') ? kNumLock : 0) |
           (event.getModifierState('CapsLock') ? kCapsLock : 0);
  }
  function queue(entry, press) {
    page.queue.push({ entry, press });
    tellQueued(page.queue.length);
    if (page.waker) page.waker();
  }
  let pressesQueued = 0;  // key presses (not modifiers) waiting: what a BIOS buffer would hold

  function onKeyDown(event) {
    if (event.code === 'F11' && !event.altKey && !event.ctrlKey && !event.shiftKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    startSound();
    if (!page.running) return;  // the page's own buttons work as usual
    const index = page.byCode.get(event.code);
    if (index === undefined) {
      // Keys the PC has not (F11, F12, OS keys) stay the browser's, except
      // with Alt or Ctrl, which would reach the browser's menus and shortcuts.
      if (event.altKey || event.ctrlKey) event.preventDefault();
      return;
    }
    event.preventDefault();
    if (event.isTrusted) sawPhysicalKey();
    lastLocks = locks(event);
    const down = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    deliver(index, event.repeat, down);
  }

  // One key down for the program: the table index, auto-repeat, and which
  // of Shift (1), Ctrl (2) and Alt (4) are down; the locks as last seen.
  let lastLocks = 0;
  function deliver(index, repeat, down) {
    const kind = page.table[index][1];
    const press = kind !== kModifier && kind !== kToggle;
    if (press && pressesQueued >= page.capacity) {
      page.dropped++;
      return;
    }
    if (press) pressesQueued++;
    queue(index | kDown | (repeat ? kRepeat : 0) | (lastLocks >> 4) << 10 | down << 13, press);
  }

  // A key pressed on the page's own keyboard: its modifiers go down first
  // and up after it, as from a physical keyboard, so the program cannot tell
  // the difference. `mods`: 'ShiftLeft', 'ShiftRight', 'AltLeft'.
  page.pressKey = function (code, mods = []) {
    startSound();
    if (!page.running) return;
    const index = page.byCode.get(code);
    if (index === undefined) return;
    let down = 0;
    for (const m of mods) {
      down |= m.startsWith('Shift') ? 1 : m.startsWith('Alt') ? 4 : 2;
      deliver(page.byCode.get(m), false, down);
    }
    deliver(index, false, down);
    queue(index, false);
    for (const m of mods.slice().reverse()) queue(page.byCode.get(m), false);
  };

  function onKeyUp(event) {
    const index = page.byCode.get(event.code);
    if (index === undefined || !page.running) return;
    event.preventDefault();
    queue(index, false);
  }

  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('blur', () => { if (page.running) queue(kReleaseAll, false); });

  // --- sound ----------------------------------------------------------------------

  // The speaker is one square-wave oscillator whose level is switched; each
  // bell is a short tone of its own, one after the other as the console
  // rang them. Browsers allow sound only after a key press or a click.
  const fullVolume = 0.3;  // the gain at 100 %: a square wave is loud
  function gain() { return settings.muted ? 0 : fullVolume * settings.volume / 100; }

  function startSound() {
    if (page.audio) {
      if (page.audio.ctx.state === 'suspended') page.audio.ctx.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const ctx = new AudioContext();
    const master = ctx.createGain();
    master.gain.value = gain();
    master.connect(ctx.destination);
    const speaker = ctx.createOscillator();
    speaker.type = 'square';
    const level = ctx.createGain();
    level.gain.value = 0;
    speaker.connect(level).connect(master);
    speaker.start();
    page.audio = { ctx, master, speaker, level, bellFree: 0 };
  }

  page.sound = function (delayMs, hz, bell, lengthMs) {
    if (trace) page.sounds.push([performance.now() + delayMs, hz, bell]);
    const a = page.audio;
    if (!a || a.ctx.state !== 'running') return;
    const at = a.ctx.currentTime + Math.max(0, delayMs) / 1000;
    if (bell) {
      const start = Math.max(at, a.bellFree);
      const end = start + lengthMs / 1000;
      const osc = a.ctx.createOscillator();
      const gain = a.ctx.createGain();
      osc.type = 'square';
      osc.frequency.value = hz;
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(1, start + 0.002);
      gain.gain.setValueAtTime(1, end);
      gain.gain.linearRampToValueAtTime(0, end + 0.002);
      osc.connect(gain).connect(a.master);
      osc.start(start);
      osc.stop(end + 0.01);
      a.bellFree = end + 0.06;
      return;
    }
    if (hz > 0) a.speaker.frequency.setValueAtTime(hz, at);
    a.level.gain.setTargetAtTime(hz > 0 ? 1 : 0, at, 0.001);
  };

  function stopSound() {
    if (page.audio) page.audio.level.gain.setTargetAtTime(0, page.audio.ctx.currentTime, 0.001);
  }

  const volume = document.getElementById('volume');
  function showSound() {
    muteButton.textContent = settings.muted ? '소리 켜기 · Sound on' : '소리 끄기 · Mute';
    muteButton.setAttribute('aria-pressed', String(settings.muted));
    volume.value = String(settings.volume);
    volume.setAttribute('aria-valuetext', settings.volume + ' %');
    if (page.audio) page.audio.master.gain.value = gain();
  }
  muteButton.addEventListener('click', () => { remember('muted', !settings.muted); showSound(); });
  volume.addEventListener('input', () => { remember('volume', Number(volume.value)); showSound(); });
  showSound();

  // --- picture and page -------------------------------------------------------------

  // The picture: 4:3 as on a monitor of the time (a 640 x 350 frame is shown
  // 640 x 480), or square pixels. Its size is the largest that fits the room
  // left by the page (in device pixels): a whole multiple of the frame when
  // that reaches 80 % of the largest fitting size, else that size; the scale
  // setting forces either. On a wide screen (landscape) the controls go
  // beside the picture, unless that leaves it under 3/4 of its size with the
  // controls under it.
  const kPanelWidth = 340, kPad = 8, kIntegerShare = 0.8, kBesideShare = 0.75;
  const stage = document.getElementById('stage');
  const header = document.querySelector('header');
  function pictureSize(w, h) {
    return settings.aspect === 'square' ? [w, h] : [w, Math.round(w * 3 / 4)];
  }
  function fitScale(roomW, roomH, pw, ph) { return Math.max(0, Math.min(roomW / pw, roomH / ph)); }
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const [pw, ph] = pictureSize(canvas.width, canvas.height);
    const full = document.body.classList.contains('fullscreen');
    const keyboardH = () => (page.keyboard && page.keyboard.shown() ? page.keyboard.height() : 0);
    const room = (wide) => {
      document.body.classList.toggle('wide', wide);
      const top = full ? 0 : header.offsetHeight;
      return [(document.documentElement.clientWidth - (wide ? kPanelWidth : 0) - 2 * kPad) * dpr,
              (window.innerHeight - top - keyboardH() - 2 * kPad) * dpr];
    };
    const under = room(false);
    let wide = false, [roomW, roomH] = under;
    if (!full) {
      const beside = room(true);
      wide = window.innerWidth > window.innerHeight &&
             fitScale(...beside, pw, ph) >= kBesideShare * fitScale(...under, pw, ph);
      if (wide) [roomW, roomH] = beside;
      else room(false);
    }
    const fit = fitScale(roomW, roomH, pw, ph);
    const whole = Math.floor(fit);
    const useWhole = whole >= 1 && (settings.scale === 'integer' ||
                                    (settings.scale === 'auto' && whole >= kIntegerShare * fit));
    const scale = useWhole ? whole : fit;
    const cssW = Math.floor(pw * scale + 1e-6) / dpr, cssH = Math.floor(ph * scale + 1e-6) / dpr;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    page.layout = { wide, whole: useWhole, scale, width: cssW, height: cssH };
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  layout();

  // Full screen: the picture (and the on-screen keyboard) alone. F11 is not a
  // key of the modelled PC, so the program never sees it.
  const app = document.getElementById('app');
  const fullscreenButton = document.getElementById('fullscreen');
  const requestFullscreen = app.requestFullscreen || app.webkitRequestFullscreen;
  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement;
  function toggleFullscreen() {
    if (fullscreenElement()) (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    else if (requestFullscreen) Promise.resolve(requestFullscreen.call(app)).catch(() => {});
  }
  fullscreenButton.addEventListener('click', toggleFullscreen);
  if (!requestFullscreen) fullscreenButton.hidden = true;  // a phone browser without the Fullscreen API
  function fullscreenChanged() {
    const on = fullscreenElement() === app;
    document.body.classList.toggle('fullscreen', on);
    fullscreenButton.setAttribute('aria-pressed', String(on));
    layout();
    canvas.focus({ preventScroll: true });
  }
  document.addEventListener('fullscreenchange', fullscreenChanged);
  document.addEventListener('webkitfullscreenchange', fullscreenChanged);

  // The lit colour of Hercules pixels (15): the phosphor of its monitor.
  const phosphors = { white: 0xffffff, paperwhite: 0xe8eeff, amber: 0xffb000, green: 0x33ff66 };
  const kWhite = 0xffffff;
  let litColour = 0;  // 0: as the frame has it
  function recolour(pixels, from, to) {
    const r = from >> 16, g = (from >> 8) & 255, b = from & 255;
    for (let k = 0; k < pixels.length; k += 4) {
      if (pixels[k] === r && pixels[k + 1] === g && pixels[k + 2] === b) {
        pixels[k] = to >> 16;
        pixels[k + 1] = (to >> 8) & 255;
        pixels[k + 2] = to & 255;
      }
    }
  }
  function setPhosphor(name) {
    const before = litColour || kWhite;
    litColour = adapter === 'hercules' && phosphors[name] !== kWhite ? phosphors[name] : 0;
    const after = litColour || kWhite;
    if (before !== after && page.firstFrameAt !== null) {
      const image = ctx.getImageData(0, 0, canvas.width, canvas.height);
      recolour(image.data, before, after);
      ctx.putImageData(image, 0, 0);
    }
  }
  setPhosphor(settings.phosphor);

  // The settings' controls.
  const controls = {
    adapter: document.getElementById('adapter'),
    phosphor: document.getElementById('phosphor'),
    aspect: document.getElementById('aspect'),
    scale: document.getElementById('scale'),
  };
  for (const [name, select] of Object.entries(controls)) select.value = settings[name];
  if (!choices.adapter.includes(adapter)) controls.adapter.value = '';
  else controls.adapter.value = adapter;
  document.getElementById('phosphor-row').hidden = adapter !== 'hercules';
  controls.adapter.addEventListener('change', () => {
    // A new adapter is a new PC: the page starts again with it.
    remember('adapter', controls.adapter.value);
    params.set('adapter', controls.adapter.value);
    location.search = params.toString();
  });
  controls.phosphor.addEventListener('change', () => {
    remember('phosphor', controls.phosphor.value);
    setPhosphor(settings.phosphor);
  });
  for (const name of ['aspect', 'scale']) {
    controls[name].addEventListener('change', () => {
      remember(name, controls[name].value);
      layout();
    });
  }

  // The screen at the mode's own resolution in the form the headless runs
  // write: 4-bit palette indices, the 16-colour palette, and a pHYs chunk
  // for the 4:3 picture. The browser's deflate compresses (a PNG's IDAT is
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
  page.screenshotPng = async function () {
    const w = canvas.width, h = canvas.height;
    if (typeof CompressionStream === 'undefined') {
      return new Uint8Array(await (await new Promise((r) => canvas.toBlob(r, 'image/png'))).arrayBuffer());
    }
    const rgba = ctx.getImageData(0, 0, w, h).data;
    const index = new Map(page.palette.map((c, k) => [(c[0] << 16) | (c[1] << 8) | c[2], k]));
    if (litColour) index.set(litColour, 15);  // the screenshot keeps the frame's colours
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


  // --- the on-screen keyboard -------------------------------------------------------

  // For a device without a physical keyboard: shown when the page is touched
  // and no key has come from a keyboard (a keyboard's key hides it again,
  // unless the person asked for it), or from the button in the controls.
  // The letter keys carry the 2-set Hangul layout's jamo and the US
  // keyboard's letters; a second panel has the keys a question needs.
  const kJamo = {
    KeyQ: 'ㅂㅃ', KeyW: 'ㅈㅉ', KeyE: 'ㄷㄸ', KeyR: 'ㄱㄲ', KeyT: 'ㅅㅆ', KeyY: 'ㅛ', KeyU: 'ㅕ', KeyI: 'ㅑ', KeyO: 'ㅐㅒ',
    KeyP: 'ㅔㅖ', KeyA: 'ㅁ', KeyS: 'ㄴ', KeyD: 'ㅇ', KeyF: 'ㄹ', KeyG: 'ㅎ', KeyH: 'ㅗ', KeyJ: 'ㅓ', KeyK: 'ㅏ', KeyL: 'ㅣ',
    KeyZ: 'ㅋ', KeyX: 'ㅌ', KeyC: 'ㅊ', KeyV: 'ㅍ', KeyB: 'ㅠ', KeyN: 'ㅜ', KeyM: 'ㅡ',
  };
  // [code, label, name for screen readers, modifiers, class]
  const letterRows = [
    ['QWERT', 'ASDFG', 'ZXCVB'],
    ['YUIOP', ['H', 'J', 'K', 'L', ['Backspace', '⌫', '지우기 · Backspace']], ['N', 'M', ['Enter', '⏎', '입력 · Enter', [], 'wide']]],
  ];
  const bottomRow = [
    ['shift', '⇧', 'Shift'],
    ['Space', '한/영', '한글과 영문 바꾸기 · Hangul/English', ['ShiftLeft']],
    ['Space', '␣', '빈칸 · Space', [], 'wide'],
    ['Space', '두/세', '두벌식과 세벌식 바꾸기 · 2-set/3-set', ['ShiftRight']],
    ['panel', '1 2 3', '답과 다른 키 · Answers and other keys'],
  ];
  const keyRows = [
    [['Digit1', '1', '1', [], 'big'], ['Digit2', '2', '2', [], 'big'], ['Digit3', '3', '3', [], 'big']],
    [['Space', '␣', '빈칸 · Space', [], 'wide'], ['Enter', '⏎', '입력 · Enter'], ['panel', '가 A', '글자 키 · Letter keys']],
    [['KeyH', 'Alt+H', '도움말 · Alt+H help', ['AltLeft']], ['KeyC', 'Alt+C', '만든 사람 · Alt+C makers', ['AltLeft']],
     ['KeyX', 'Alt+X', '끝내기 · Alt+X quit', ['AltLeft']], ['Escape', 'Esc', 'Esc']],
    [['Tab', 'Tab', 'Tab'], ['ArrowLeft', '←', '왼쪽 · Left'], ['ArrowUp', '↑', '위 · Up'], ['ArrowDown', '↓', '아래 · Down'],
     ['ArrowRight', '→', '오른쪽 · Right']],
    [['Insert', 'Ins', 'Insert'], ['Delete', 'Del', 'Delete'], ['Home', 'Home', 'Home'], ['End', 'End', 'End'],
     ['Backspace', '⌫', '지우기 · Backspace']],
  ];
  const keyboardButton = document.getElementById('keyboard-toggle');
  const keyboard = {
    element: null,
    wanted: false,    // asked for with the button
    touched: false,   // shown because the page was touched
    physical: false,  // a key came from a keyboard
    shift: false,
    shown() { return !!this.element && !this.element.hidden; },
    height() { return this.element.offsetHeight; },
  };
  page.keyboard = keyboard;

  function keyButton([code, label, name, mods = [], kind = '']) {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = 'key' + (kind ? ' ' + kind : '');
    b.dataset.code = code;
    if (mods.length) b.dataset.mods = mods.join(' ');
    b.setAttribute('aria-label', name);
    b.textContent = label;
    return b;
  }
  function letterButton(letter) {
    if (Array.isArray(letter)) return keyButton(letter);
    const code = 'Key' + letter;
    const b = keyButton([code, '', letter]);
    b.classList.add('letter');
    b.innerHTML = '<span class="jamo"></span><span class="latin"></span>';
    return b;
  }
  // The labels as Shift and the input mode have them: the jamo first while
  // the 2-set Hangul layout types, the letter first otherwise.
  function labelKeys() {
    if (!keyboard.element) return;
    const hangul = page.inputMode === 2;
    keyboard.element.classList.toggle('hangul', hangul);
    for (const b of keyboard.element.querySelectorAll('.letter')) {
      const jamo = kJamo[b.dataset.code] || '';
      const j = jamo[keyboard.shift && jamo.length > 1 ? 1 : 0] || '';
      const l = b.dataset.code.slice(3);
      const latin = keyboard.shift ? l : l.toLowerCase();
      b.firstChild.textContent = j;
      b.lastChild.textContent = latin;
      b.setAttribute('aria-label', hangul ? j + ' ' + latin : latin + ' ' + j);
    }
    const shift = keyboard.element.querySelector('[data-code=shift]');
    shift.setAttribute('aria-pressed', String(keyboard.shift));
  }
  function buildKeyboard() {
    const k = document.createElement('div');
    k.id = 'keyboard';
    k.setAttribute('role', 'group');
    k.setAttribute('aria-label', '화상 키보드 · On-screen keyboard');
    const panel = (id) => {
      const p = document.createElement('div');
      p.className = 'panel';
      p.id = id;
      k.appendChild(p);
      return p;
    };
    const row = (parent, keys, make) => {
      const r = document.createElement('div');
      r.className = 'keys';
      for (const key of keys) r.appendChild(make(key));
      parent.appendChild(r);
    };
    const letters = panel('keys-letters');
    const halves = document.createElement('div');
    halves.className = 'halves';
    for (const half of letterRows) {
      const h = document.createElement('div');
      h.className = 'half';
      for (const r of half) row(h, typeof r === 'string' ? r.split('') : r, letterButton);
      halves.appendChild(h);
    }
    letters.appendChild(halves);
    row(letters, bottomRow, keyButton);
    const others = panel('keys-others');
    others.classList.add('off');
    for (const r of keyRows) row(others, r, keyButton);
    k.addEventListener('click', (event) => {
      const b = event.target.closest('button');
      if (!b) return;
      const code = b.dataset.code;
      if (code === 'shift') {
        keyboard.shift = !keyboard.shift;
      } else if (code === 'panel') {
        const toOthers = others.classList.contains('off');
        others.classList.toggle('off', !toOthers);
        letters.classList.toggle('off', toOthers);
        (toOthers ? others : letters).querySelector('button').focus({ preventScroll: true });
        return;
      } else {
        const mods = b.dataset.mods ? b.dataset.mods.split(' ') : [];
        if (keyboard.shift && b.classList.contains('letter')) mods.push('ShiftLeft');
        page.pressKey(code, mods);
        keyboard.shift = false;
      }
      labelKeys();
    });
    stage.appendChild(k);
    keyboard.element = k;
    labelKeys();
  }
  function showKeyboard() {
    const show = keyboard.wanted || (keyboard.touched && !keyboard.physical);
    if (show && !keyboard.element) buildKeyboard();
    if (keyboard.element) keyboard.element.hidden = !show;
    keyboardButton.setAttribute('aria-pressed', String(show));
    document.body.classList.toggle('keyboard', show);
    layout();
  }
  function sawPhysicalKey() {
    if (keyboard.physical) return;
    keyboard.physical = true;
    if (keyboard.touched && !keyboard.wanted) showKeyboard();
  }
  function touched() {
    startSound();
    if (keyboard.touched) return;
    keyboard.touched = true;
    if (!keyboard.physical) showKeyboard();
  }
  window.addEventListener('touchstart', touched, { passive: true, capture: true });
  window.addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') touched(); }, true);
  keyboardButton.addEventListener('click', () => {
    keyboard.wanted = !keyboard.shown();
    if (!keyboard.wanted) keyboard.touched = false;
    showKeyboard();
  });

  // --- the program ----------------------------------------------------------------

  window.Module = {
    arguments: ['--adapter=' + adapter]
      .concat(echoKeys ? ['--echo-keys'] : [])
      .concat(params.get('speed') === 'max' ? ['--speed=max'] : []),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { status.textContent = 'The program stopped: ' + what; },
    onRuntimeInitialized: () => { page.readyAt = performance.now(); },
  };
  canvas.focus();
})();
