// The page around the program: canvas, keyboard, sound, screenshot, the end
// of a run. The program (ossendra.js + ossendra.wasm) calls the methods of
// window.ossendraPage; everything the page does for it is here.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const adapter = params.get('adapter') || 'vga';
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
    muted: false,
  };
  window.ossendraPage = page;

  // --- from the program ---------------------------------------------------------

  let tellQueued = () => {};
  page.setup = function (keysJson, paletteJson, queued, capacity) {
    tellQueued = queued;
    page.capacity = capacity;
    page.palette = JSON.parse(paletteJson);
    page.table = JSON.parse(keysJson);
    page.table.forEach((entry, index) => page.byCode.set(entry[0], index));
    status.textContent = '';
  };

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
    const kind = page.table[index][1];
    const press = kind !== kModifier && kind !== kToggle;
    if (press && pressesQueued >= page.capacity) {
      page.dropped++;
      return;
    }
    if (press) pressesQueued++;
    const down = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    queue(index | kDown | (event.repeat ? kRepeat : 0) | (locks(event) >> 4) << 10 | down << 13, press);
  }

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
  function startSound() {
    if (page.audio) {
      if (page.audio.ctx.state === 'suspended') page.audio.ctx.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    const ctx = new AudioContext();
    const master = ctx.createGain();
    master.gain.value = page.muted ? 0 : 0.15;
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

  function setMuted(muted) {
    page.muted = muted;
    muteButton.textContent = muted ? '소리 켜기 · Sound on' : '소리 끄기 · Mute';
    muteButton.setAttribute('aria-pressed', String(muted));
    if (page.audio) page.audio.master.gain.value = muted ? 0 : 0.15;
  }
  muteButton.addEventListener('click', () => setMuted(!page.muted));
  setMuted(false);

  // --- picture and page -------------------------------------------------------------

  // The largest whole multiple of the frame that fits, in device pixels, with
  // the 4:3 picture of a monitor (a 640 x 350 frame is drawn 640 x 480).
  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const w = canvas.width;
    const h = Math.round(w * 3 / 4);
    const room = document.getElementById('stage').clientWidth;
    const roomW = Math.max(160, room) * dpr;
    const roomH = Math.max(120, window.innerHeight - 110) * dpr;
    let scale = Math.floor(Math.min(roomW / w, roomH / h));
    if (scale < 1) scale = Math.min(roomW / w, roomH / h);
    canvas.style.width = (w * scale / dpr) + 'px';
    canvas.style.height = (h * scale / dpr) + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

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

  shotButton.addEventListener('click', async () => {
    const png = await page.screenshotPng();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
    link.download = 'ossendra-' + canvas.width + 'x' + canvas.height + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  document.querySelectorAll('#adapters a').forEach((a) => {
    if (a.dataset.adapter === adapter) a.setAttribute('aria-current', 'page');
  });

  // --- the program ----------------------------------------------------------------

  window.Module = {
    arguments: ['--adapter=' + adapter]
      .concat(echoKeys ? ['--echo-keys'] : [])
      .concat(params.get('speed') === 'max' ? ['--speed=max'] : []),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { status.textContent = 'The program stopped: ' + what; },
  };
  canvas.focus();
})();
