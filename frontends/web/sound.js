// Sound: the speaker is one square-wave oscillator whose level is switched;
// each bell is a short tone of its own, one after the other as the console
// rang them. Browsers allow sound only after a key press or a touch.
import { page, listen } from './bridge.js';
import { settings, remember, trace, label } from './settings.js';

const muteButton = document.getElementById('mute');
page.audio = null;
page.sounds = [];  // [due time (performance.now), hz, bell] (with ?trace)
const fullVolume = 0.3;  // the gain at 100 %: a square wave is loud
function gain() { return settings.muted ? 0 : fullVolume * settings.volume / 100; }

export function startSound() {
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
  // A session brought back after a reload replays silently.
  if (!a || a.ctx.state !== 'running' || page.replaying) return;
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

export function stopSound() {
  if (page.audio) page.audio.level.gain.setTargetAtTime(0, page.audio.ctx.currentTime, 0.001);
}

const volume = document.getElementById('volume');
function showSound() {
  if (settings.muted) label(muteButton, '소리 켜기', 'Sound on');
  else label(muteButton, '소리 끄기', 'Mute');
  muteButton.setAttribute('aria-pressed', String(settings.muted));
  volume.value = String(settings.volume);
  volume.setAttribute('aria-valuetext', settings.volume + ' %');
  if (page.audio) page.audio.master.gain.value = gain();
}
export function setUpSound() {
  muteButton.addEventListener('click', () => { remember('muted', !settings.muted); showSound(); });
  volume.addEventListener('input', () => { remember('volume', Number(volume.value)); showSound(); });
  showSound();
  listen('press', startSound);
  listen('finished', stopSound);
}
