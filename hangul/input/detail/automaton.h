// The Hangul composition automaton: turns the jamo of the 2-set or 3-set
// layout into Johab syllables, composed in place in an edit buffer at the
// cursor `pos` of the line-edit state (hgl::edit, input.h).
//
// The syllable under composition, `hanin`, has the layout of a Johab code:
// bit 15 (set whenever it is written into the text), initial index in bits
// 14..10 (1 = none), medial in 9..5 (2 = none), final in 4..0 (1 = none).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hangul/input/detail/automaton_tables.h"
#include "hangul/input/input.h"
#include "hangul/types.h"

// --- Johab fields -------------------------------------------------------------------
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

// Two adjacent 16-bit members read as one 32-bit word.
static_assert(std::endian::native == std::endian::little);
inline uint32_t load_word(const void* object, std::size_t offset) {
  uint32_t w;
  std::memcpy(&w, static_cast<const unsigned char*>(object) + offset, 4);
  return w;
}

// Hangul mode on the 2-set layout: mode and HANMETHOD read as one word.
static_assert(offsetof(hgl::AutomatonState, HANMETHOD) == offsetof(hgl::AutomatonState, mode) + 2);
inline constexpr uint32_t kTwoSetHangul = 2u << 16 | 1u;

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

// The 2-set layout's paths in Hangul mode, unshifted and shifted: a jamo
// code or the key itself, both under 256, so that the caller's code is
// known to fit the step tables.
struct TwoSetKey {
  LayoutKey::Path path;
  uint8_t value;
};
constexpr auto make_two_set_layout() {
  struct {
    TwoSetKey key[2][256];
  } t{};
  for (int shifted = 0; shifted < 2; ++shifted)
    for (int k = 0; k < 256; ++k) {
      const int c = jamo_index.key2[shifted][k];
      t.key[shifted][k] = c ? TwoSetKey{LayoutKey::kJamo, static_cast<uint8_t>(c)}
                            : TwoSetKey{LayoutKey::kCharacter, static_cast<uint8_t>(k)};
    }
  return t;
}
inline constexpr auto two_set_layout = make_two_set_layout();

// layout_key for the 3-set layout, a key in 0..255 (kept out of line).
LayoutKey layout_key_3set(i16 key, bool shifted);

// The path of `key` under `mode` and `HANMETHOD`, with either Shift key held
// or not. The 2-set layout in Hangul mode, the usual case, is one lookup
// on the straight path.
inline LayoutKey layout_key(i16 key, bool shifted) {
  // No layout covers codes outside 0..255, and the text has no single-byte
  // character at 80h or above: such keys do nothing.
  if (key < 0 || key > 255) [[unlikely]]
    return {LayoutKey::kIgnore, 0};
  if (load_word(&hgl::automaton, offsetof(hgl::AutomatonState, mode)) == kTwoSetHangul) [[likely]] {
    const TwoSetKey k = two_set_layout.key[shifted][key];
    return {k.path, k.value};
  }
  if (hgl::automaton.HANMETHOD == 2) return {LayoutKey::kCharacter, key};
  if (hgl::automaton.HANMETHOD == 3) return layout_key_3set(key, shifted);
  return {LayoutKey::kIgnore, 0};
}

// Steps 1 to 5 of the jamo path: makes room for a new syllable, runs the
// automaton on `code` and stores the syllable under composition at pos.
// False when the key is dropped at the field's limit. One path for every
// layout, mode and cursor.
bool jamo_store(uint8_t* buf, i16 code);
// Step 4 and 5 of it: the syllable under composition, bit 15 set, into the
// two bytes at pos (in overwrite mode blanking the second byte of a
// two-byte character the first of them cuts in half).
void store_syllable(uint8_t* buf);
