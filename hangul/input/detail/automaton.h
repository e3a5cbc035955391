// The Hangul composition automaton: turns the jamo of the 2-set or 3-set
// layout into Johab syllables, composed in place in an edit buffer at the
// cursor `pos` of the line-edit state (keys.h).
//
// The syllable under composition, `hanin`, has the layout of a Johab code:
// bit 15 (set whenever it is written into the text), initial index in bits
// 14..10 (1 = none), medial in 9..5 (2 = none), final in 4..0 (1 = none).
#pragma once

#include <cstdint>
#include <cstring>

#include "hangul/input/detail/automaton_tables.h"
#include "hangul/input/input.h"
#include "hangul/types.h"

// --- Johab fields -------------------------------------------------------------------
inline constexpr int kFillInitial = 1;
inline constexpr int kFillMedial = 2;
inline constexpr int kFillFinal = 1;
static_assert(kEmptySyllable == ((kFillInitial << 10) | (kFillMedial << 5) | kFillFinal));

constexpr int johab_initial(u16 code) { return (code >> 10) & 31; }
constexpr int johab_medial(u16 code) { return (code >> 5) & 31; }
constexpr int johab_final(u16 code) { return code & 31; }
constexpr u16 johab_code(int initial, int medial, int final_) {
  return static_cast<u16>(0x8000 | initial << 10 | medial << 5 | final_);
}

// Length of the NUL-terminated edit text.
inline i16 edit_length(const uint8_t* buf) { return static_cast<i16>(std::strlen(reinterpret_cast<const char*>(buf))); }
// The same while the cursor stands within the text (the editors keep it
// there: no byte before pos is zero), scanning only from the cursor on.
inline i16 edit_length_at_cursor(const uint8_t* buf) {
  if (buf[hgl::edit.pos] == 0) return hgl::edit.pos;  // typing at the end, the usual case
  return static_cast<i16>(hgl::edit.pos + std::strlen(reinterpret_cast<const char*>(buf + hgl::edit.pos)));
}

// --- composition operations ----------------------------------------------------------
void initCode();  // hanin := empty
// 2 when nothing is under composition, otherwise 0.
inline i16 is_complete() { return (hgl::automaton.hanin & 0x7FFF) == kEmptySyllable ? 2 : 0; }
void ja_process(uint8_t* buf);       // 2-set consonant, initial index in h_code
void mo_process(uint8_t* buf);       // 2-set vowel, vowel code in h_code
void ja3_process(uint8_t* buf);      // 3-set initial, initial index in h_code
void mo3_process(uint8_t* buf);      // 3-set vowel, vowel code in h_code
void jong3_process(uint8_t* buf);    // 3-set final, final code in h_code
void complete(uint8_t* buf);         // emit the syllable and make room for the next
void complete_2(uint8_t* buf);       // emit the syllable only
void ins_proc(i16 n, uint8_t* buf);  // opens a gap of 1 (n == 1) or 2 bytes at pos, filled with spaces
// ins_proc for a text whose length the caller knows.
void open_gap(uint8_t* buf, i16 length, int width);
// Jamo code of a 3-set key character on the unshifted (0) or shifted (1)
// layer; -1 when the layer has no such key.
inline i16 find3(i16 key, i16 shifted) {
  if ((shifted != 0 && shifted != 1) || key < 0 || key > 255) return -1;
  int i = jamo_index.key3[shifted][key];
  if (i < 0) return -1;
  return (shifted ? key3_s : key3)[i];
}
// Backspace inside a syllable: takes back the part added last (the second
// part of a double final or vowel, else the whole final, medial, initial).
void han_take_back();

// --- table lookups (-1 when nothing matches) ------------------------------------------------
i16 last_by_first(i16 initial);
i16 first_by_last(i16 final_);
i16 last2_find();       // current final + h_code (initial index) through last2
i16 middle2_find();     // current medial + h_code (medial index) through middle2
i16 first2_find();      // current initial + h_code through first2
i16 last2_find_mo();    // splits a double final: keeps its first part, returns the second (initial index)
i16 middle2_find_mo();  // splits a double vowel: keeps its first part, returns the second

// The jamo code of a key on the 2-set layout (0 for keys that are not letters).
inline i16 key2_code(i16 key, bool shifted) {
  if (key < 0 || key > 255) return 0;
  return jamo_index.key2[shifted][key];
}

// --- keys to jamo, and the in-place protocol with the editor ---------------------------
struct LayoutKey {
  enum Path : uint8_t {
    kIgnore,     // no path: extended keys not in the key table, negative codes
    kJamo,       // value is a jamo code
    kCharacter,  // value is the byte to type
  };
  Path path;
  i16 value;
};

// The path of `key` under `mode` and `HANMETHOD`, with either Shift key held
// or not.
inline LayoutKey layout_key(i16 key, bool shifted) {
  // No layout covers codes outside 0..255, and the text has no single-byte
  // character at 80h or above: such keys do nothing.
  if (key < 0 || key > 255) return {LayoutKey::kIgnore, 0};
  if (hgl::automaton.HANMETHOD == 2) {
    i16 c = hgl::automaton.mode == 1 ? key2_code(key, shifted) : i16{0};
    if (c) return {LayoutKey::kJamo, c};
    return {LayoutKey::kCharacter, key};
  }
  if (hgl::automaton.HANMETHOD == 3) {
    i16 upper = key >= 'a' && key <= 'z' ? static_cast<i16>(key - 'a' + 'A') : key;
    i16 c = find3(upper, shifted ? 1 : 0);
    if (c <= 0 || hgl::automaton.mode != 1) return {LayoutKey::kCharacter, key};
    if (c >= 31 && c <= 99) return {LayoutKey::kCharacter, c};
    return {LayoutKey::kJamo, c};
  }
  return {LayoutKey::kIgnore, 0};
}

// Steps 1 to 5 of the jamo path: makes room for a new syllable, runs the
// automaton on `code` and stores the syllable under composition at pos.
// False when the key is dropped at the field's limit.
inline bool jamo_store(uint8_t* buf, i16 code);
// The same for every layout, mode and cursor (jamo_store's general path).
bool jamo_store_general(uint8_t* buf, i16 code);

// The usual case done inline: 2-set layout, insert mode, a syllable under
// composition at the end of the text with room for one more. The steps of
// ja_process and mo_process reduce to lookups (JamoIndex::final_after,
// medial_after, vowel_takes) deciding whether the key extends the syllable
// or completes it, the syllable worked on in a register (the general path
// stores it after each step and reads it back); the bytes stored
// are the general path's: on completion the syllable emitted at pos and the
// new one after it, otherwise the new one at pos.
inline bool jamo_store(uint8_t* buf, i16 code) {
  const int p = hgl::edit.pos;
  const unsigned h = hgl::automaton.hanin;
  const unsigned c = static_cast<u16>(code);
  const bool consonant = c - 1u < 31u;
  const bool vowel = c - 101u < 31u;
  if (hgl::automaton.HANMETHOD != 2 || !hgl::edit.ins_flag || p + 2 >= hgl::edit.in_max || buf[p + 2] != 0 ||
      (h & 0x7FFF) == kEmptySyllable || !(consonant || vowel))
    return jamo_store_general(buf, code);
  const unsigned initial = (h >> 10) & 31, medial = (h >> 5) & 31, final_ = h & 31;
  // (Choosing the outcome by masks rather than branches measured slower:
  // the longer chain of work on the syllable costs more than the
  // mispredictions on random text.)
  const bool has_medial = medial != kFillMedial;
  unsigned emitted = h, next;
  bool completes;
  if (consonant) {
    // After a vowel: a final, or a double final, or a new syllable; before
    // any vowel: the initial of an empty syllable, else a new syllable.
    const int f = jamo_index.final_after[final_][c];
    const bool extends = has_medial ? f >= 0 : initial == kFillInitial;
    const unsigned grown = has_medial ? (h & ~31u) | static_cast<unsigned>(f & 31) : (h & ~(31u << 10)) | c << 10;
    completes = !extends;
    next = extends ? grown : (c << 10 | kFillMedial << 5 | kFillFinal);
  } else {
    // After a final the final (or its second part) moves on to the new
    // syllable; otherwise the vowel becomes the medial, or joins it, or
    // starts a new syllable.
    const unsigned v = c - 100;
    const int m = jamo_index.medial_after[medial][v];
    const uint8_t* takes = jamo_index.vowel_takes[final_];
    completes = final_ != kFillFinal || m < 0;
    emitted = (h & ~31u) | takes[0];
    next = completes ? (unsigned{takes[1]} << 10 | v << 5 | kFillFinal)
                     : (h & ~(31u << 5)) | static_cast<unsigned>(m & 31) << 5;
  }
  hgl::automaton.h_code = static_cast<i16>(consonant ? c : c - 100);
  next |= 0x8000;
  emitted |= 0x8000;
  if (completes) {
    buf[p] = static_cast<uint8_t>(emitted >> 8);
    buf[p + 1] = static_cast<uint8_t>(emitted);
    buf[p + 2] = static_cast<uint8_t>(next >> 8);
    buf[p + 3] = static_cast<uint8_t>(next);
  } else {
    buf[p] = static_cast<uint8_t>(next >> 8);
    buf[p + 1] = static_cast<uint8_t>(next);
  }
  hgl::automaton.hanin = static_cast<u16>(next);
  hgl::edit.pos = static_cast<i16>(p + (completes ? 2 : 0));
  return true;
}
// Step 4 and 5 of it: the syllable under composition, bit 15 set, into the
// two bytes at pos (in overwrite mode blanking the second byte of a
// two-byte character the first of them cuts in half).
void store_syllable(uint8_t* buf);
