// The picture and the page's layout: the canvas the program's frames are put
// on, the Hercules phosphor, the picture's size, full screen, and the
// display settings' controls.
import { page, listen } from './bridge.js';
import { settings, remember, params, choices, adapter, trace } from './settings.js';

export const canvas = document.getElementById('screen');
export const ctx = canvas.getContext('2d', { alpha: false, willReadFrequently: trace });
page.firstFrameAt = null;  // performance.now() of the first picture
page.layout = null;        // how the picture was last laid out (for tests)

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
listen('idle', () => { if (trace) page.idleShot = ctx.getImageData(0, 0, canvas.width, canvas.height); });

// The lit colour of Hercules pixels (15): the phosphor of its monitor.
const phosphors = { white: 0xffffff, paperwhite: 0xe8eeff, amber: 0xffb000, green: 0x33ff66 };
const kWhite = 0xffffff;
let litColour = 0;  // 0: as the frame has it
export function currentLit() { return litColour; }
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

// The picture: 4:3 as on a monitor of the time (a 640 x 350 frame is shown
// 640 x 480), or square pixels. Its size is the largest that fits the room
// left by the page (in device pixels): a whole multiple of the frame when
// that reaches 80 % of the largest fitting size, else that size; the scale
// setting forces either. On a wide screen (landscape) the side column (the
// screen's text, the touch controls, the settings) goes beside the picture,
// unless that leaves it under 3/4 of its size with the column under it.
// Under the picture, room is kept for the touch controls shown, so that
// both are on the screen together.
// Beside the picture on a touch screen the column holds only the text and
// the controls, and is narrower, so that a phone's picture stays large.
// While the name's keyboard is shown there, ten keys to a row, the column
// widens as far as leaves the picture kNameFloor CSS pixels high, so that
// the keys are as wide as a finger can be given.
const kPanelWidth = 340, kTouchPanelWidth = 300, kPad = 8, kIntegerShare = 0.8, kBesideShare = 0.75, kNameFloor = 280;
const nameControls = document.getElementById('controls');
const reading = document.getElementById('reading');
const header = document.querySelector('header');
const app = document.getElementById('app');
const controlsShown = () => Array.from(document.querySelectorAll('#controls, #keyboard'))
  .filter((e) => !e.hidden).reduce((h, e) => h + e.offsetHeight, 0);
function pictureSize(w, h) {
  return settings.aspect === 'square' ? [w, h] : [w, Math.round(w * 3 / 4)];
}
function fitScale(roomW, roomH, pw, ph) { return Math.max(0, Math.min(roomW / pw, roomH / ph)); }
export function layout() {
  const dpr = window.devicePixelRatio || 1;
  const [pw, ph] = pictureSize(canvas.width, canvas.height);
  const full = document.body.classList.contains('fullscreen');
  const touching = document.body.classList.contains('touching');
  const naming = touching && settings.scale !== 'integer' && !nameControls.hidden && nameControls.dataset.prompt === 'name';
  // The safe-area insets (a notch, rounded corners, a home bar) are the
  // page's padding: the picture and the controls keep inside them.
  const pad = getComputedStyle(app);
  const insetW = parseFloat(pad.paddingLeft) + parseFloat(pad.paddingRight);
  const insetH = parseFloat(pad.paddingTop) + parseFloat(pad.paddingBottom);
  const room = (wide) => {
    document.body.classList.toggle('wide', wide);
    const top = full || (touching && wide) ? 0 : header.offsetHeight;
    const free = document.documentElement.clientWidth - insetW - 2 * kPad;
    const touchColumn = naming ? Math.max(kTouchPanelWidth, Math.floor(free - kNameFloor * pw / ph)) : kTouchPanelWidth;
    const column = wide ? (touching ? touchColumn : kPanelWidth) : 0;
    app.style.setProperty('--touch-column', touchColumn + 'px');
    return [(document.documentElement.clientWidth - insetW - column - 2 * kPad) * dpr,
            (window.innerHeight - insetH - top - (wide ? 0 : controlsShown()) - 2 * kPad) * dpr];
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
  // A whole multiple under the name's floor would waste the room the keys
  // gave up for the picture.
  const floor = wide && naming ? kNameFloor * dpr : 0;
  const useWhole = whole >= 1 && (settings.scale === 'integer' ||
                                  (settings.scale === 'auto' && whole >= kIntegerShare * fit && whole * ph >= floor));
  const scale = useWhole ? whole : fit;
  const cssW = Math.floor(pw * scale + 1e-6) / dpr, cssH = Math.floor(ph * scale + 1e-6) / dpr;
  // Beside the picture the text scrolls in a box of its own: the box takes
  // the focus, so that a keyboard can scroll it too.
  if (wide && touching) reading.tabIndex = 0;
  else reading.removeAttribute('tabindex');
  canvas.style.width = cssW + 'px';
  canvas.style.height = cssH + 'px';
  page.layout = { wide, whole: useWhole, scale, width: cssW, height: cssH };
}

// Full screen: the picture (and the touch controls) alone.
const fullscreenButton = document.getElementById('fullscreen');
const requestFullscreen = app.requestFullscreen || app.webkitRequestFullscreen;
const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement;
export function toggleFullscreen() {
  if (fullscreenElement()) (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  else if (requestFullscreen) Promise.resolve(requestFullscreen.call(app)).catch(() => {});
}
function fullscreenChanged() {
  const on = fullscreenElement() === app;
  document.body.classList.toggle('fullscreen', on);
  fullscreenButton.setAttribute('aria-pressed', String(on));
  layout();
  canvas.focus({ preventScroll: true });
}

export function setUpPicture() {
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  fullscreenButton.addEventListener('click', toggleFullscreen);
  if (!requestFullscreen) fullscreenButton.hidden = true;  // a phone browser without the Fullscreen API
  document.addEventListener('fullscreenchange', fullscreenChanged);
  document.addEventListener('webkitfullscreenchange', fullscreenChanged);
  setPhosphor(settings.phosphor);

  // The display settings' controls.
  const controls = {
    adapter: document.getElementById('adapter'),
    phosphor: document.getElementById('phosphor'),
    aspect: document.getElementById('aspect'),
    scale: document.getElementById('scale'),
  };
  for (const [name, select] of Object.entries(controls)) select.value = settings[name];
  controls.adapter.value = choices.adapter.includes(adapter) ? adapter : '';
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
  layout();
}
