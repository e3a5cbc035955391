// The page around the program: loads the program's code with a progress
// bar, starts it, and sets up each of the page's parts (see each module).
import { page, listen, restart } from './bridge.js';
import { adapter, echoKeys, params, settings } from './settings.js';
import { setUpPicture, canvas } from './picture.js';
import { setUpSound } from './sound.js';
import { setUpText } from './text.js';
import { setUpControls } from './controls.js';
import { listenToKeyboard } from './keyboard.js';
import { setUpSharing } from './share.js';
import { setUpResume, setUpOffline } from './resume.js';

const status = document.getElementById('status');
const loading = document.getElementById('loading');
const progress = document.getElementById('progress');
const receivedLabel = document.getElementById('received');
const farewell = document.getElementById('farewell');
const farewellText = document.getElementById('farewell-text');
const restartButton = document.getElementById('restart');

page.settings = settings;  // for tests: what is in force
setUpPicture();
setUpSound();
setUpText();
setUpControls();
setUpSharing();
setUpResume();
setUpOffline();
listenToKeyboard();

// The end of a run: the program's last words under the picture, and a way
// to start again.
listen('finished', (exitStatus) => {
  const text = (page.stdout + page.stderr).trim();
  farewellText.textContent = text || '(exit status ' + exitStatus + ')';
  farewell.hidden = false;
  restartButton.focus();
});
restartButton.addEventListener('click', () => {
  if (!page.restartWaker) return;
  farewell.hidden = true;
  canvas.focus();
  restart();
});
listen('setup', () => {
  loading.hidden = true;
  status.textContent = '';
});

// The program's code: ossendra.wasm fetched here, so that the bar can show
// the bytes received of the total, then handed to ossendra.js.
async function fetchWasm() {
  const response = await fetch('ossendra.wasm', { credentials: 'same-origin' });
  if (!response.ok) throw new Error('ossendra.wasm: ' + response.status);
  // A server that compresses on the way sends the compressed length, which
  // the bytes read (decompressed) would overrun: then the bar only moves.
  const length = Number(response.headers.get('Content-Length')) || 0;
  const total = response.headers.get('Content-Encoding') ? 0 : length;
  if (!response.body || !response.body.getReader) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const parts = [];
  let received = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    received += value.length;
    if (total) progress.value = Math.min(1, received / total);
    else progress.removeAttribute('value');
    progress.setAttribute('aria-valuetext', Math.round(received / 1024) + ' KB');
    receivedLabel.textContent = Math.round(received / 1024) + (total ? ' / ' + Math.round(total / 1024) : '') + ' KB';
    page.bytesReceived = received;
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const p of parts) { bytes.set(p, at); at += p.length; }
  return bytes;
}

function start(wasm) {
  window.Module = {
    arguments: ['--adapter=' + adapter]
      .concat(echoKeys ? ['--echo-keys'] : [])
      .concat(params.get('speed') === 'max' ? ['--speed=max'] : []),
    wasmBinary: wasm,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { status.textContent = 'ossendra: the program stopped: ' + what; },
    onRuntimeInitialized: () => { page.readyAt = performance.now(); },
  };
  const script = document.createElement('script');
  script.src = 'ossendra.js';
  script.onerror = () => { status.textContent = 'ossendra: cannot load ossendra.js'; };
  document.body.appendChild(script);
}

canvas.focus();
fetchWasm().then(start, (e) => {
  loading.hidden = true;
  status.textContent = '불러오지 못했습니다 · Could not load: ' + e.message;
});
