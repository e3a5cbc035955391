// The Hangul composition automaton (see automaton.h and docs/automaton.md).
#include "hangul/input/detail/automaton.h"

#include <cstring>

#include "hangul/input/detail/automaton_tables.h"
#include "hangul/input/input.h"

namespace hgl {
AutomatonState automaton;
}  // namespace hgl

void SET_HANMODE() { hgl::automaton.mode = 1; }
void SET_ENGMODE() { hgl::automaton.mode = 0; }
void SET_HANKBD2BUL() { hgl::automaton.HANMETHOD = 2; }
void SET_HANKBD3BUL() { hgl::automaton.HANMETHOD = 3; }

namespace {

int initial() { return johab_initial(hgl::automaton.hanin); }
int medial() { return johab_medial(hgl::automaton.hanin); }
int final_() { return johab_final(hgl::automaton.hanin); }
bool has_initial() { return initial() != kFillInitial; }
bool has_medial() { return medial() != kFillMedial; }
bool has_final() { return final_() != kFillFinal; }

void set_initial(int v) {
  hgl::automaton.hanin = static_cast<u16>((hgl::automaton.hanin & ~(31u << 10)) | (v & 31) << 10);
}
void set_medial(int v) {
  hgl::automaton.hanin = static_cast<u16>((hgl::automaton.hanin & ~(31u << 5)) | (v & 31) << 5);
}
void set_final(int v) { hgl::automaton.hanin = static_cast<u16>((hgl::automaton.hanin & ~31u) | (v & 31)); }

}  // namespace

void initCode() { hgl::automaton.hanin = kEmptySyllable; }

LayoutKey layout_key_3set(i16 key, bool shifted) {
  i16 upper = key >= 'a' && key <= 'z' ? static_cast<i16>(key - 'a' + 'A') : key;
  i16 c = find3(upper, shifted ? 1 : 0);
  if (c <= 0 || hgl::automaton.mode != 1) return {LayoutKey::kCharacter, key};
  if (c >= 31 && c <= 99) return {LayoutKey::kCharacter, c};
  return {LayoutKey::kJamo, c};
}

// --- lookups -----------------------------------------------------------------------------

// The searches of the combination tables are answered from their
// direct-index forms (automaton_tables.h), derived from the same data.

i16 last_by_first(i16 c) { return c >= 0 && c < 32 ? jamo_index.last_by_first[c] : i16{-1}; }

i16 first_by_last(i16 f) { return f >= 0 && f < 32 ? jamo_index.first_by_last[f] : i16{-1}; }

i16 last2_find() {
  return hgl::automaton.h_code >= 0 && hgl::automaton.h_code < 32 ? jamo_index.last2[final_()][hgl::automaton.h_code]
                                                                  : i16{-1};
}

i16 middle2_find() {
  return hgl::automaton.h_code >= 0 && hgl::automaton.h_code < 32 ? jamo_index.middle2[medial()][hgl::automaton.h_code]
                                                                  : i16{-1};
}

i16 first2_find() {
  return hgl::automaton.h_code >= 0 && hgl::automaton.h_code < 32 ? jamo_index.first2[initial()][hgl::automaton.h_code]
                                                                  : i16{-1};
}

i16 last2_find_mo() {
  const int8_t* split = jamo_index.last2_split[final_()];
  if (split[0] < 0) return -1;
  set_final(split[0]);
  return split[1];
}

i16 middle2_find_mo() {
  const int8_t* split = jamo_index.middle2_split[medial()];
  if (split[0] < 0) return -1;
  set_medial(split[0]);
  return split[1];
}

// --- emitting ------------------------------------------------------------------------------

void open_gap(uint8_t* buf, i16 length, int width) {
  if (length > hgl::edit.pos)
    std::memmove(buf + hgl::edit.pos + width, buf + hgl::edit.pos, static_cast<std::size_t>(length - hgl::edit.pos));
  for (int i = 0; i < width; ++i) buf[hgl::edit.pos + i] = ' ';
}

void ins_proc(i16 n, uint8_t* buf) { open_gap(buf, edit_length(buf), n == 1 ? 1 : 2); }

namespace {

// The emit step: the syllable, bit 15 set, high byte first at the cursor;
// the syllable reset. Gives the position after it.
inline int emit(uint8_t* buf) {
  const int p = hgl::edit.pos;
  const u16 code = hgl::automaton.hanin | 0x8000;
  buf[p] = static_cast<uint8_t>(code >> 8);
  buf[p + 1] = static_cast<uint8_t>(code & 0xFF);
  hgl::automaton.hanin = kEmptySyllable;
  return p + 2;
}

}  // namespace

void complete_2(uint8_t* buf) { hgl::edit.pos = static_cast<i16>(emit(buf)); }

namespace {

// Insert mode: a two-byte gap at the cursor for the next syllable, or false
// when the text already fills the field. Kept out of line: it runs once per
// syllable at most, and the per-key path stays short.
[[gnu::noinline]] bool open_syllable_gap(uint8_t* buf) {
  i16 length = edit_length_at_cursor(buf);
  if (length >= hgl::edit.in_max) return false;
  open_gap(buf, length, 2);
  return true;
}

}  // namespace

// Emits, then prepares the two bytes the next syllable goes into: a fresh
// gap in insert mode, or the following bytes in overwrite mode. At the end
// of the field the cursor steps back, so that the next syllable replaces the
// one just emitted.
void complete(uint8_t* buf) {
  hgl::edit.pos = static_cast<i16>(emit(buf));
  if (hgl::edit.ins_flag) {
    if (buf[hgl::edit.pos] == 0 && hgl::edit.pos < hgl::edit.in_max) {  // typing at the end, the usual case
      buf[hgl::edit.pos] = buf[hgl::edit.pos + 1] = ' ';
      return;
    }
    if (!open_syllable_gap(buf)) hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 2);
  } else if (hgl::edit.pos >= hgl::edit.in_max - 1) {
    hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 2);
  }
}

// --- one jamo more, in either layout ------------------------------------------------------

namespace {

// The syllable is emitted, and `jamo` starts the next one in the slot `set`
// fills.
inline void start_next(uint8_t* buf, void (*set)(int), int jamo) {
  complete(buf);
  set(jamo);
}

// `jamo` meets the jamo already in its slot: the pair the two form
// (`paired`, from a combination table, -1 for none) takes the slot, or,
// where they do not pair, `jamo` starts the next syllable.
inline void pair_or_next(uint8_t* buf, void (*set)(int), i16 paired, int jamo) {
  if (paired >= 0) set(paired);
  else start_next(buf, set, jamo);
}

// A vowel into a syllable with no final: the medial, a double vowel with the
// medial there, or the start of the next syllable.
inline void add_vowel(uint8_t* buf, int vowel) {
  if (!has_medial()) set_medial(vowel);
  else pair_or_next(buf, set_medial, middle2_find(), vowel);
}

}  // namespace

// --- 2-set ---------------------------------------------------------------------------------

// State of the syllable as three bits: initial, medial, final present.
enum : int { kHasInitial = 1, kHasMedial = 2, kHasFinal = 4 };
int state_bits() {
  return (initial() != kFillInitial) | (medial() != kFillMedial) << 1 | (final_() != kFillFinal) << 2;
}

void ja_process(uint8_t* buf) {
  const int c = hgl::automaton.h_code;
  switch (state_bits()) {
    case 0:  // empty
    case kHasFinal: set_initial(c); return;
    case kHasInitial:
    case kHasInitial | kHasFinal: start_next(buf, set_initial, c); return;
    case kHasMedial:  // a consonant after a vowel becomes its final, if it has a final form
    case kHasInitial | kHasMedial: {
      i16 f = last_by_first(static_cast<i16>(c));
      if (f >= 0) {
        set_final(f);
        return;
      }
      break;
    }
    default: {  // medial and final: a double final, or a new syllable
      i16 f = last2_find();
      if (f >= 0) {
        set_final(f);
        return;
      }
      break;
    }
  }
  start_next(buf, set_initial, c);
}

void mo_process(uint8_t* buf) {
  hgl::automaton.h_code = static_cast<i16>(hgl::automaton.h_code - 100);
  const int v = hgl::automaton.h_code;
  if (has_final()) {
    // The final moves on: the second part of a double final, or the whole
    // simple final, becomes the initial of the next syllable.
    i16 s = last2_find_mo();
    if (s < 0) {
      s = first_by_last(static_cast<i16>(final_()));
      set_final(kFillFinal);
    }
    complete(buf);
    set_initial(s >= 0 ? s : kFillInitial);
    set_medial(v);
  } else {
    add_vowel(buf, v);
  }
}

// --- 3-set ---------------------------------------------------------------------------------

void ja3_process(uint8_t* buf) {
  const int c = hgl::automaton.h_code;
  if (!has_initial() && !has_medial() && !has_final()) {
    set_initial(c);
  } else if (has_initial() && !has_medial() && !has_final()) {
    pair_or_next(buf, set_initial, first2_find(), c);
  } else {
    start_next(buf, set_initial, c);
  }
}

void mo3_process(uint8_t* buf) {
  hgl::automaton.h_code = static_cast<i16>(hgl::automaton.h_code - 100);
  const int v = hgl::automaton.h_code;
  if (has_final()) start_next(buf, set_medial, v);
  else add_vowel(buf, v);
}

void jong3_process(uint8_t* buf) {
  hgl::automaton.h_code = static_cast<i16>(hgl::automaton.h_code - 200);
  const int f = hgl::automaton.h_code;
  if (has_initial() && !has_medial()) {
    start_next(buf, set_final, f);
  } else if (!has_final()) {
    set_final(f);
  } else {
    // A double final is looked up with its second part as an initial index.
    hgl::automaton.h_code = first_by_last(static_cast<i16>(f));
    i16 d = hgl::automaton.h_code >= 0 ? last2_find() : i16{-1};
    hgl::automaton.h_code = static_cast<i16>(f);
    pair_or_next(buf, set_final, d, f);
  }
}

// --- Backspace inside a syllable ---------------------------------------------------------

void han_take_back() {
  if (has_final()) {
    if (last2_find_mo() < 0) set_final(kFillFinal);
  } else if (has_medial()) {
    if (middle2_find_mo() < 0) set_medial(kFillMedial);
  } else if (has_initial()) {
    set_initial(kFillInitial);
  }
}

// --- the jamo path of the editor -------------------------------------------------------

// The steps it takes are inlined into it: a key is one call.
[[gnu::flatten]] bool jamo_store(uint8_t* buf, i16 code) {
  if (hgl::edit.pos >= hgl::edit.in_max) return false;
  if (hgl::edit.ins_flag && is_complete() && !open_syllable_gap(buf)) return false;
  hgl::automaton.h_code = code;
  if (hgl::automaton.HANMETHOD == 2) {
    if (code > 100) mo_process(buf);
    else ja_process(buf);
  } else if (code >= 201) {
    jong3_process(buf);
  } else if (code >= 101) {
    mo3_process(buf);
  } else {
    ja3_process(buf);
  }
  store_syllable(buf);
  return true;
}

void store_syllable(uint8_t* buf) {
  // Overwriting a single byte that stands before a two-byte character would
  // leave that character's second byte alone: it becomes a space (a lead
  // byte that ends the text has none; blanking the terminator would
  // lengthen the text), or, past the field's last cell, the text's end.
  uint8_t* at = buf + hgl::edit.pos;
  if (!hgl::edit.ins_flag && at[0] < 0x80 && at[1] >= 0x80 && at[2])
    at[2] = hgl::edit.pos + 2 < hgl::edit.in_max ? ' ' : 0;
  const u16 syllable = hgl::automaton.hanin | 0x8000;
  hgl::automaton.hanin = syllable;
  at[0] = static_cast<uint8_t>(syllable >> 8);
  at[1] = static_cast<uint8_t>(syllable & 0xFF);
}
