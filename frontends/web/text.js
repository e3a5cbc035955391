// The screen's text to read: under the picture (beside it in landscape) as
// real text at a reading size, and the same text in the polite live region
// screen readers follow. It comes from the program's own text output (the
// transcript as the screen shows it), cleaned of what is only drawing: the
// key hints "@H" become "Alt+H", symbols are left out. On a question the
// question and its answers come first; on a report page the whole report,
// its paragraphs joined, under the test's title and the person's name.
import { page, listen } from './bridge.js';

const reading = document.getElementById('reading');
const modeText = document.getElementById('mode-text');
const reportRow = document.getElementById('report-row');
const inputModes = { 0: '영문 · English', 2: '한글 두벌식 · Hangul 2-set', 3: '한글 세벌식 · Hangul 3-set' };

// Symbols the screen draws for looks (bullets, card suits, marks) say
// nothing read aloud; the key hints are named as a keyboard writes them.
export function cleanRow(row) {
  return row.replace(/@([A-Z])\b/g, 'Alt+$1')
    .replace(/[\u203C\u2190-\u21FF\u2500-\u27BF\u2B00-\u2BFF]/gu, '')
    .replace(/ +/g, ' ').trim();
}

// A question's rows: the one that starts "N. " to the last answer "3) ".
function questionFirst(rows) {
  const start = rows.findIndex((r) => /^\d+\. /.test(r));
  let end = -1;
  rows.forEach((r, k) => { if (/^[123]\) /.test(r) && k > start) end = k; });
  if (start < 0 || end < 0) return rows;
  return [...rows.slice(start, end + 1), ...rows.slice(0, start), ...rows.slice(end + 1)];
}

// Rows that run on: a long row that does not end a sentence is the first
// part of a paragraph the screen broke between words (the introduction's
// justified lines), so it is read on with the next row.
function runOn(rows) {
  const out = [];
  for (const r of rows) {
    const last = out[out.length - 1];
    if (last !== undefined && last.length >= 24 && !/[.?!:…]$/.test(last) && !/^\d+[.)] /.test(r)) out[out.length - 1] = last + ' ' + r;
    else out.push(r);
  }
  return out;
}

// The pieces to show: [kind, text], kind 'h' for the report's heading.
export function readingPieces() {
  if (page.report) {
    const lines = page.report.split('\n').filter((l) => l);
    return lines.map((l, k) => [k === 0 ? 'h' : 'p', l]);
  }
  let rows = page.rows.map(cleanRow).filter((r) => r);
  if (/^question /.test(page.waitingAt)) rows = questionFirst(rows);
  return runOn(rows).map((r) => ['p', r]);
}

// Rows that stay are left alone, so only what is new is read out; the
// focus never moves.
function show(pieces) {
  const old = Array.from(reading.children);
  const keep = new Map();
  for (const e of old) {
    const key = e.tagName + e.textContent;
    const list = keep.get(key) || [];
    list.push(e);
    keep.set(key, list);
  }
  const next = pieces.map(([kind, text]) => {
    const tag = kind === 'h' ? 'H2' : 'P';
    const list = keep.get(tag + text);
    if (list && list.length) return list.shift();
    const e = document.createElement(tag);
    e.textContent = text;
    return e;
  });
  for (const e of old) if (!next.includes(e)) e.remove();
  next.forEach((e, k) => {
    if (reading.children[k] !== e) reading.insertBefore(e, reading.children[k] || null);
  });
}

export function setUpText() {
  listen('screen', () => {
    show(readingPieces());
    reportRow.hidden = !page.report;
    modeText.textContent = inputModes[page.inputMode] || '—';
  });
  listen('finished', () => {
    page.report = '';
    reportRow.hidden = true;
    show([['p', (page.stdout + page.stderr).trim() || '(exit status ' + page.exitStatus + ')']]);
  });
}
