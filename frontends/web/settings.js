// Settings: what the person chose on this page last time (localStorage),
// unless the address names a setting itself (?adapter=ega&aspect=square).

export const params = new URLSearchParams(location.search);

export const choices = {
  adapter: ['vga', 'ega', 'hercules'],
  phosphor: ['white', 'paperwhite', 'amber', 'green'],
  aspect: ['4:3', 'square'],
  scale: ['auto', 'integer', 'fit'],
};
// Boxes open at once (the program runs unpaced while it draws) for a person
// who asked their system for less motion; anyone may change it.
const reducedMotion = !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);
export const defaults = {
  adapter: 'vga', phosphor: 'white', aspect: '4:3', scale: 'auto', volume: 50, muted: false, quick: reducedMotion,
};
const storageKey = 'ossendra.settings';

function valid(name, value) {
  if (name === 'volume') return Number.isFinite(value) && value >= 0 && value <= 100;
  if (name === 'muted' || name === 'quick') return typeof value === 'boolean';
  return choices[name].includes(value);
}
function fromUrl(name) {
  if (!params.has(name)) return undefined;
  const text = params.get(name);
  if (name === 'volume') return /^[0-9]+$/.test(text) ? Number(text) : NaN;  // decimal, as on the command line
  if (name === 'muted' || name === 'quick') return text !== '0' && text !== 'false';
  return text;
}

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

export const settings = {};
for (const name of Object.keys(defaults)) {
  const url = fromUrl(name);
  settings[name] = valid(name, url) ? url : valid(name, stored[name]) ? stored[name] : defaults[name];
}

// A choice made on the page is kept for the next visit.
export function remember(name, value) {
  settings[name] = value;
  stored[name] = value;
  try { localStorage.setItem(storageKey, JSON.stringify(stored)); } catch { /* private mode: this visit only */ }
}

// An adapter the page does not offer (?adapter=ega-mono) still goes to the
// program, which says what it knows.
export const adapter = params.has('adapter') ? params.get('adapter') : settings.adapter;
export const echoKeys = params.has('echo-keys');
// Tests ask for the screen at each moment the program has caught up with
// the typing (?trace); an ordinary visit keeps no copies.
export const trace = params.has('trace') || echoKeys;

// The page's language is Korean (the program's own). A control labelled
// "한국어 · English" shows both and is read once, in Korean.
export function label(element, ko, en) {
  element.textContent = ko + ' · ' + en;
  element.setAttribute('aria-label', ko);
}
