// The touch controls: for a device without a physical keyboard, shown once
// the page is touched and no key has come from a keyboard (a keyboard's key
// hides them again). They follow the prompt the program waits at, as it
// names it, and offer only what that prompt takes, as large buttons that
// send the same key events a keyboard sends; a toggle brings the full
// keyboard instead.
import { page, listen, pressKey } from './bridge.js';
import { label } from './settings.js';
import { layout, canvas } from './picture.js';
import { cleanRow } from './text.js';

const body = document.body;
const controls = document.getElementById('controls');
const startHint = document.getElementById('start-hint');

const touchScreen = navigator.maxTouchPoints > 0 || !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);

// Which of the panels is up: the prompt's controls or the full keyboard.
const touch = { touched: false, physical: false, full: false };
page.touch = touch;

function button(ko, en, onPress, className = '') {
  const b = document.createElement('button');
  b.type = 'button';
  if (en) label(b, ko, en);
  else b.textContent = ko;
  if (className) b.className = className;
  b.addEventListener('click', onPress);
  return b;
}
function row(...buttons) {
  const r = document.createElement('div');
  r.className = 'row-keys';
  r.append(...buttons);
  return r;
}
const press = (...keys) => () => { for (const k of keys) Array.isArray(k) ? pressKey(k[0], k[1]) : pressKey(k); };

// The Hangul editors start in the 2-set layout; the page follows what the
// program reports, so a value button can first switch to it.
let hangulLayout = 2;
function toHangul2() {
  const keys = [];
  if (page.inputMode === 0) keys.push(['Space', ['ShiftLeft']]);
  if ((page.inputMode === 0 ? hangulLayout : page.inputMode) === 3) keys.push(['Space', ['ShiftRight']]);
  return keys;
}

// The name: the 2-set keyboard in a phone's rows, English letters while
// the editor types English.
const kJamoKeys = {
  KeyQ: 'ㅂㅃ', KeyW: 'ㅈㅉ', KeyE: 'ㄷㄸ', KeyR: 'ㄱㄲ', KeyT: 'ㅅㅆ', KeyY: 'ㅛ', KeyU: 'ㅕ', KeyI: 'ㅑ', KeyO: 'ㅐㅒ',
  KeyP: 'ㅔㅖ', KeyA: 'ㅁ', KeyS: 'ㄴ', KeyD: 'ㅇ', KeyF: 'ㄹ', KeyG: 'ㅎ', KeyH: 'ㅗ', KeyJ: 'ㅓ', KeyK: 'ㅏ', KeyL: 'ㅣ',
  KeyZ: 'ㅋ', KeyX: 'ㅌ', KeyC: 'ㅊ', KeyV: 'ㅍ', KeyB: 'ㅠ', KeyN: 'ㅜ', KeyM: 'ㅡ',
};
let nameShift = false;
function nameKeyboard() {
  const jamo = page.inputMode === 2;
  const letter = (l) => {
    const code = 'Key' + l;
    const j = kJamoKeys[code];
    const text = jamo ? j[nameShift && j.length > 1 ? 1 : 0] : nameShift ? l : l.toLowerCase();
    const b = button(text, '', () => {
      pressKey(code, nameShift ? ['ShiftLeft'] : []);
      if (nameShift) { nameShift = false; render(); }
    }, 'key');
    b.dataset.code = code;
    return b;
  };
  const shift = button('⇧', '', () => { nameShift = !nameShift; render(); }, 'key');
  shift.setAttribute('aria-label', 'Shift');
  shift.setAttribute('aria-pressed', String(nameShift));
  const back = button('⌫', '', press('Backspace'), 'key');
  back.setAttribute('aria-label', '지우기');
  const mode = button('한/영', '', press(['Space', ['ShiftLeft']]), 'key');
  mode.setAttribute('aria-label', '한글과 영문 바꾸기');
  const space = button('␣', '', press('Space'), 'key wide');
  space.setAttribute('aria-label', '빈칸');
  const enter = button('입력', '', press('Enter'), 'key');
  enter.dataset.code = 'Enter';
  return [
    row(...'QWERTYUIOP'.split('').map(letter)),
    row(...'ASDFGHJKL'.split('').map(letter)),
    row(shift, ...'ZXCVBNM'.split('').map(letter), back),
    row(mode, space, enter),
  ];
}

// A question's answers carry their own text; the help box's entries are
// named with its own words.
function questionControls() {
  const rows = page.rows.map(cleanRow);
  const answers = [1, 2, 3].map((n) => {
    const text = rows.find((r) => r.startsWith(n + ') ')) || n + ')';
    const b = button(text, '', press('Digit' + n, 'Space'), 'answer');
    b.dataset.answer = String(n);
    return b;
  });
  const entry = (letter, fallback) => {
    const r = rows.find((x) => x.endsWith('Alt+' + letter));
    const words = r ? r.slice(0, -('Alt+' + letter).length).trim() : fallback;
    const b = button(words + ' · Alt+' + letter, '', press(['Key' + letter, ['AltLeft']]), 'alt');
    b.setAttribute('aria-label', words + ' (Alt+' + letter + ')');
    b.dataset.alt = letter;
    return b;
  };
  return [...answers, row(entry('H', '도움말'), entry('C', 'Q&J란'), entry('X', '끝내기'))];
}

function valueButtons(values) {
  return [row(...values.map(([text, keys]) => {
    const b = button(text, '', () => { for (const [code, mods] of [...keys(), ['Enter', []]]) pressKey(code, mods); }, 'value');
    b.dataset.value = text;
    return b;
  }))];
}
const hangul = (...codes) => () => [...toHangul2(), ...codes.map((c) => [c, []])];
const capitals = (...codes) => () => codes.map((c) => [c, ['ShiftLeft']]);

function next(key) {
  const b = button('다음', 'Next', press(key), 'next');
  b.dataset.next = key;
  return [b];
}

// The controls the prompt takes.
function forPrompt(prompt) {
  if (prompt === 'name') return nameKeyboard();
  if (prompt === 'sex') return valueButtons([['남', hangul('KeyS', 'KeyK', 'KeyA')], ['여', hangul('KeyD', 'KeyU')]]);
  if (prompt === 'blood') {
    return valueButtons([['A', capitals('KeyA')], ['B', capitals('KeyB')], ['O', capitals('KeyO')], ['AB', capitals('KeyA', 'KeyB')]]);
  }
  if (/^question /.test(prompt)) return questionControls();
  if (prompt === 'pager' || prompt === 'overlay' || prompt === 'interlude') return next('Space');
  if (/^report /.test(prompt)) return next('Enter');
  if (prompt === 'play-again') {
    const yes = button('예', 'Yes', press('KeyY'), 'value');
    const no = button('아니요', 'No', press('KeyN'), 'value');
    yes.dataset.value = 'y';
    no.dataset.value = 'n';
    return [row(yes, no)];
  }
  return [];
}

let shownFor = null;
function render() {
  const on = touch.full || (touch.touched && !touch.physical);
  body.classList.toggle('touching', on);
  const prompt = page.running ? page.idlePrompt : 'ended';
  // A touch screen is told at the title how to start, before its first touch.
  startHint.hidden = !((on || touchScreen) && prompt === 'title');
  controls.hidden = !on || touch.full;
  if (keyboard.element) keyboard.element.hidden = !touch.full;
  else if (touch.full) buildKeyboard();
  keyboardButton.setAttribute('aria-pressed', String(touch.full));
  if (on && !touch.full) {
    const key = prompt + '|' + page.inputMode + '|' + nameShift + '|' + page.rows.join('\n');
    if (key !== shownFor) {
      const focused = controls.contains(document.activeElement);
      controls.replaceChildren(...forPrompt(prompt));
      controls.dataset.prompt = prompt;
      shownFor = key;
      if (focused) (controls.querySelector('button') || canvas).focus({ preventScroll: true });
    }
  }
  layout();
}

export function sawPhysicalKey() {
  if (touch.physical) return;
  touch.physical = true;
  if (touch.touched && !touch.full) render();
}
function touched() {
  if (touch.touched) return;
  touch.touched = true;
  if (!touch.physical) render();
}

// The arrows move among a group's buttons; Enter and Space press them, as
// buttons do.
function arrows(event) {
  const step = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
  if (!step) return;
  const group = event.currentTarget;
  const all = Array.from(group.querySelectorAll('button')).filter((b) => b.offsetParent !== null);
  const at = all.indexOf(document.activeElement);
  if (at < 0) return;
  event.preventDefault();
  event.stopPropagation();
  all[(at + step + all.length) % all.length].focus();
}

// The full keyboard, for anyone who wants every key (the toggle under the
// touch controls): the letter keys carry the 2-set Hangul layout's jamo and
// the US keyboard's letters; a second panel has the other keys.
const kJamo = {
  KeyQ: 'ㅂㅃ', KeyW: 'ㅈㅉ', KeyE: 'ㄷㄸ', KeyR: 'ㄱㄲ', KeyT: 'ㅅㅆ', KeyY: 'ㅛ', KeyU: 'ㅕ', KeyI: 'ㅑ', KeyO: 'ㅐㅒ',
  KeyP: 'ㅔㅖ', KeyA: 'ㅁ', KeyS: 'ㄴ', KeyD: 'ㅇ', KeyF: 'ㄹ', KeyG: 'ㅎ', KeyH: 'ㅗ', KeyJ: 'ㅓ', KeyK: 'ㅏ', KeyL: 'ㅣ',
  KeyZ: 'ㅋ', KeyX: 'ㅌ', KeyC: 'ㅊ', KeyV: 'ㅍ', KeyB: 'ㅠ', KeyN: 'ㅜ', KeyM: 'ㅡ',
};
// [code, label, name for screen readers, modifiers, class]
const letterRows = [
  ['QWERT', 'ASDFG', 'ZXCVB'],
  ['YUIOP', ['H', 'J', 'K', 'L', ['Backspace', '⌫', '지우기']], ['N', 'M', ['Enter', '⏎', '입력', [], 'wide']]],
];
const bottomRow = [
  ['shift', '⇧', 'Shift'],
  ['Space', '한/영', '한글과 영문 바꾸기', ['ShiftLeft']],
  ['Space', '␣', '빈칸', [], 'wide'],
  ['Space', '두/세', '두벌식과 세벌식 바꾸기', ['ShiftRight']],
  ['panel', '1 2 3', '답과 다른 키'],
];
const keyRows = [
  [['Digit1', '1', '1', [], 'big'], ['Digit2', '2', '2', [], 'big'], ['Digit3', '3', '3', [], 'big']],
  [['Space', '␣', '빈칸', [], 'wide'], ['Enter', '⏎', '입력'], ['panel', '가 A', '글자 키']],
  [['KeyH', 'Alt+H', '도움말', ['AltLeft']], ['KeyC', 'Alt+C', '만든 사람', ['AltLeft']],
   ['KeyX', 'Alt+X', '끝내기', ['AltLeft']], ['Escape', 'Esc', 'Esc']],
  [['Tab', 'Tab', 'Tab'], ['ArrowLeft', '←', '왼쪽'], ['ArrowUp', '↑', '위'], ['ArrowDown', '↓', '아래'],
   ['ArrowRight', '→', '오른쪽']],
  [['Insert', 'Ins', 'Insert'], ['Delete', 'Del', 'Delete'], ['Home', 'Home', 'Home'], ['End', 'End', 'End'],
   ['Backspace', '⌫', '지우기']],
];
const keyboardButton = document.getElementById('keyboard-toggle');
const keyboard = { element: null, shift: false };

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
  k.setAttribute('aria-label', '화상 키보드');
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
      if (k.contains(document.activeElement)) (toOthers ? others : letters).querySelector('button').focus({ preventScroll: true });
      return;
    } else {
      const mods = b.dataset.mods ? b.dataset.mods.split(' ') : [];
      if (keyboard.shift && b.classList.contains('letter')) mods.push('ShiftLeft');
      pressKey(code, mods);
      keyboard.shift = false;
    }
    labelKeys();
  });
  controls.after(k);
  k.addEventListener('keydown', arrows);
  keyboard.element = k;
  labelKeys();
}

export function setUpControls() {
  // A tap or a click on the dock's buttons leaves the focus where it was
  // (the picture, as a rule), so a keyboard's keys still reach the program;
  // from the keyboard they are reached with F6 and Tab.
  document.getElementById('dock').addEventListener('mousedown', (event) => { if (event.target.closest('button')) event.preventDefault(); });
  controls.addEventListener('keydown', arrows);
  window.addEventListener('touchstart', touched, { passive: true, capture: true });
  window.addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') touched(); }, true);
  // At the title, a tap anywhere on the picture is the key it waits for.
  const startOnTap = () => { if (page.running && page.idlePrompt === 'title' && page.queue.length === 0) pressKey('Space'); };
  canvas.addEventListener('click', startOnTap);
  startHint.addEventListener('click', startOnTap);
  keyboardButton.addEventListener('click', () => {
    touch.full = !touch.full;
    render();
  });
  listen('idle', render);
  listen('screen', () => {
    if (page.inputMode === 2 || page.inputMode === 3) hangulLayout = page.inputMode;
    labelKeys();
    render();
  });
  listen('finished', render);
  listen('restarted', render);
}
