// The bridge to the program: ossendra.js and ossendra.wasm call the methods
// of window.ossendraPage; the key queue the program takes its keys from.
// The other modules hear of what happens through `listen`.
import { trace } from './settings.js';

// keymap::Kind
const kModifier = 3, kToggle = 4;
// One key event for the program: the table index, down, auto-repeat, the
// lock bits and which of Shift, Ctrl and Alt are down, packed in one number
// (see PageHost::next_key).
const kDown = 1 << 8, kRepeat = 1 << 9;
export const kReleaseAll = 0xff;

export const page = {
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
  stdout: '',
  stderr: '',
  exitStatus: null,
  waitingAt: '',        // the prompt the program named last ("title", "question 3", ...)
  idlePrompt: '',       // the prompt it waits at now, the queue empty
  inputMode: -1,        // as the program's editors left it (0 English, 2 or 3 Hangul)
  report: '',
  setQuick: () => {},
};
window.ossendraPage = page;

const listeners = {};
// Events: setup, idle (the program waits, every key taken), screen (its
// text changed), queued (a key event went to the program), finished,
// restarted.
export function listen(event, fn) { (listeners[event] = listeners[event] || []).push(fn); }
function emit(event, ...args) { for (const fn of listeners[event] || []) fn(...args); }

// --- from the program ---------------------------------------------------------

let tellQueued = () => {};
page.setup = function (keysJson, paletteJson, queued, capacity, quick) {
  tellQueued = queued;
  page.setQuick = quick;
  page.capacity = capacity;
  page.palette = JSON.parse(paletteJson);
  page.table = JSON.parse(keysJson);
  page.table.forEach((entry, index) => page.byCode.set(entry[0], index));
  emit('setup');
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

page.idle = function (virtualMs) {
  const taken = page.taken;
  page.idleAfter = taken;
  page.idleVirtualMs = virtualMs;
  page.idlePrompt = page.waitingAt;
  emit('idle', taken);
  const ready = page.idleWaiters.filter((w) => taken >= w.n);
  page.idleWaiters = page.idleWaiters.filter((w) => taken < w.n);
  ready.forEach((w) => w.resolve(taken));
};

// What the screen says: its text rows, the report while a report page
// shows, the input mode the editors left.
page.screen = function (text, report, inputMode) {
  page.rows = text.split('\n').filter((row) => row);
  page.report = report;
  page.inputMode = inputMode;
  emit('screen');
};
page.rows = [];
page.screenText = () => page.rows.slice();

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
  page.waitingAt = page.idlePrompt = 'ended';
  emit('finished', exitStatus);
};

page.waitRestart = function () {
  return new Promise((resolve) => { page.restartWaker = resolve; });
};

// Starts the program again after it ended (the farewell's button).
export function restart() {
  if (!page.restartWaker) return;
  page.stdout = page.stderr = '';
  page.exitStatus = null;
  page.queue = [];
  pressesQueued = 0;
  tellQueued(0);
  page.running = true;
  page.waitingAt = '';
  const wake = page.restartWaker;
  page.restartWaker = null;
  emit('restarted');
  wake();
}

// For tests: resolves when the program has taken `n` keys and waits again.
page.whenIdle = function (n) {
  return new Promise((resolve) => {
    if (page.idleAfter >= n && pressesQueued === 0) resolve(page.idleAfter);
    else page.idleWaiters.push({ n, resolve });
  });
};

// --- to the program -------------------------------------------------------------

let pressesQueued = 0;  // key presses (not modifiers) waiting: what a BIOS buffer would hold

// `entry` as packed above; `replayed` entries were taken once already (a
// session brought back after a reload) and are not kept again.
export function queue(entry, press, replayed = false) {
  if (press) pressesQueued++;
  page.queue.push({ entry, press });
  tellQueued(page.queue.length);
  if (page.waker) page.waker();
  if (!replayed) emit('queued', entry);
}

// One key down for the program: the table index, auto-repeat, and which
// of Shift (1), Ctrl (2) and Alt (4) are down; the locks' bits (as the
// shift-flag byte has them) as last seen.
let lastLocks = 0;
export function setLocks(bits) { lastLocks = bits; }
export function deliver(index, repeat, down) {
  const kind = page.table[index][1];
  const press = kind !== kModifier && kind !== kToggle;
  if (press && pressesQueued >= page.capacity) {
    page.dropped++;
    return;
  }
  queue(index | kDown | (repeat ? kRepeat : 0) | (lastLocks >> 4) << 10 | down << 13, press);
}
export function release(index) { queue(index, false); }
export function isPress(entry) {
  const index = entry & 0xff;
  if (!(entry & kDown) || index === kReleaseAll) return false;
  const kind = page.table[index][1];
  return kind !== kModifier && kind !== kToggle;
}

// A key pressed on the page's own controls: its modifiers go down first and
// up after it, as from a physical keyboard, so the program cannot tell the
// difference. `mods`: 'ShiftLeft', 'ShiftRight', 'AltLeft'.
export function pressKey(code, mods = []) {
  emit('press');
  if (!page.running) return;
  const index = page.byCode.get(code);
  if (index === undefined) return;
  let down = 0;
  for (const m of mods) {
    down |= m.startsWith('Shift') ? 1 : m.startsWith('Alt') ? 4 : 2;
    deliver(page.byCode.get(m), false, down);
  }
  deliver(index, false, down);
  release(index);
  for (const m of mods.slice().reverse()) release(page.byCode.get(m));
}
page.pressKey = pressKey;
