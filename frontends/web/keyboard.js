// The physical keyboard: every key event goes to the program as it happened
// (the program keeps the held modifiers with the window's own key state),
// except the few keys that are the page's own.
//
//   F11           full screen (the PC has no F11 the program reads)
//   F6            out of the picture to the page's controls, and back: the
//                 program never reads F6, so while it runs Tab and the
//                 arrows stay its keys and this is the way out
//   Lang1, Lang2  a Korean keyboard's 한/영 and 한자 keys: Left and Right
//                 Shift+Space, which switch Hangul/English and the layout
import { page, deliver, release, pressKey, setLocks, queue, kReleaseAll } from './bridge.js';
import { startSound } from './sound.js';
import { toggleFullscreen } from './picture.js';
import { sawPhysicalKey } from './controls.js';

// Lock bits of the BIOS shift-flag byte (0040:0017).
const kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40;
function locks(event) {
  if (!event.getModifierState) return 0;
  return (event.getModifierState('ScrollLock') ? kScrollLock : 0) |
         (event.getModifierState('NumLock') ? kNumLock : 0) |
         (event.getModifierState('CapsLock') ? kCapsLock : 0);
}

const canvas = document.getElementById('screen');
const onControl = () => {
  const e = document.activeElement;
  return !!e && e !== canvas && e !== document.body && e !== document.documentElement;
};
// On one of the page's controls these keys are the control's (Enter and
// Space press a button, Tab and the arrows move, a list or a slider takes
// the rest); every other key still goes to the program, so a click on a
// setting does not stop the typing.
const controlKeys = new Set(['Enter', 'NumpadEnter', 'Space', 'Tab', 'Escape', 'ArrowLeft', 'ArrowRight', 'ArrowUp',
  'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown']);
const forControl = (event) => onControl() && controlKeys.has(event.code);
const plain = (event) => !event.altKey && !event.ctrlKey && !event.metaKey;

// F6 from the picture goes to the first of the page's controls; from the
// controls, back to the picture.
function wayOut(backwards) {
  if (document.activeElement === canvas) {
    const all = Array.from(document.querySelectorAll('button, select, input, [tabindex="0"]'))
      .filter((e) => e !== canvas && !e.disabled && e.offsetParent !== null);
    const to = backwards ? all[all.length - 1] : all[0];
    if (to) to.focus();
  } else {
    canvas.focus({ preventScroll: true });
  }
}

function onKeyDown(event) {
  if (event.code === 'F11' && plain(event) && !event.shiftKey) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (event.code === 'F6' && plain(event)) {
    event.preventDefault();
    wayOut(event.shiftKey);
    return;
  }
  startSound();
  if (!page.running) return;  // the page's own buttons work as usual
  if (forControl(event)) return;
  // A key for the program from a keyboard: the device has one.
  if (event.isTrusted && page.byCode.has(event.code)) sawPhysicalKey();
  if ((event.code === 'Lang1' || event.code === 'Lang2') && !event.repeat) {
    event.preventDefault();
    pressKey('Space', [event.code === 'Lang1' ? 'ShiftLeft' : 'ShiftRight']);
    return;
  }
  const index = page.byCode.get(event.code);
  if (index === undefined) {
    // Keys the PC has not (F11, F12, OS keys) stay the browser's, except
    // with Alt or Ctrl, which would reach the browser's menus and shortcuts.
    if (event.altKey || event.ctrlKey) event.preventDefault();
    return;
  }
  event.preventDefault();
  setLocks(locks(event));
  const down = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  deliver(index, event.repeat, down);
}

function onKeyUp(event) {
  const index = page.byCode.get(event.code);
  if (index === undefined || !page.running) return;
  if (forControl(event)) return;
  event.preventDefault();
  release(index);
}

export function listenToKeyboard() {
  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('keyup', onKeyUp, true);
  window.addEventListener('blur', () => { if (page.running) queue(kReleaseAll, false); });
}
