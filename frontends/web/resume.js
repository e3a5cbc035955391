// Offline and resume. The keys of the session so far are kept in the tab's
// sessionStorage; after a reload, or when a phone brings back a tab it had
// dropped, they are replayed unpaced and silent (the program is
// deterministic), which brings the person back to the same screen. "Start
// over" forgets them. A service worker keeps the page's files, so that
// after one visit the test runs with no network.
import { page, listen, queue, isPress } from './bridge.js';
import { settings, remember, adapter, echoKeys, params } from './settings.js';

const storageKey = 'ossendra.session';
const startOver = document.getElementById('start-over');
const quickBox = document.getElementById('quick');

function load() {
  try {
    const s = JSON.parse(sessionStorage.getItem(storageKey) || 'null');
    if (s && typeof s === 'object' && s.adapter === adapter && Array.isArray(s.keys) &&
        s.keys.every((k) => Number.isInteger(k) && k >= 0 && k < 1 << 16)) return s.keys;
  } catch { /* nothing kept, or not what the page wrote */ }
  return [];
}
let keys = [];
function save() {
  try {
    if (keys.length) sessionStorage.setItem(storageKey, JSON.stringify({ adapter, keys }));
    else sessionStorage.removeItem(storageKey);
  } catch { /* storage full or refused: this visit only */ }
  startOver.hidden = !keys.some(isPress);
}

// Unpaced while replaying, or always when boxes are to open at once.
function pace() { page.setQuick(page.replaying || settings.quick); }

export function setUpResume() {
  page.replaying = false;
  quickBox.checked = settings.quick;
  quickBox.addEventListener('change', () => { remember('quick', quickBox.checked); pace(); });
  startOver.addEventListener('click', () => {
    keys = [];
    save();
    location.reload();
  });
  if (echoKeys || params.has('fresh')) {
    try { sessionStorage.removeItem(storageKey); } catch { /* nothing kept */ }
  }
  listen('setup', () => {
    keys = echoKeys ? [] : load();
    const presses = keys.filter(isPress).length;
    page.replayed = presses;
    if (presses) {
      page.replaying = true;
      for (const k of keys) queue(k, isPress(k), true);
      page.whenIdle(presses).then(() => { page.replaying = false; pace(); });
    }
    pace();
    save();
  });
  listen('queued', (entry) => {
    if (echoKeys) return;
    keys.push(entry);
    save();
  });
  // A session that ended, or starts again, is not brought back.
  const forget = () => { keys = []; save(); };
  listen('finished', forget);
  listen('restarted', forget);
}

export function setUpOffline() {
  if (!('serviceWorker' in navigator) || echoKeys) return;
  navigator.serviceWorker.register('sw.js').catch(() => { /* no offline copy: the page still works online */ });
}
