// The Hangul composition automaton: turns the jamo of the 2-set or 3-set
// layout into Johab syllables, composed in place in an edit buffer at the
// cursor `pos` of the line-edit state (keys.h).
//
// The syllable under composition, `hanin`, has the layout of a Johab code:
// bit 15 (set whenever it is written into the text), initial index in bits
// 14..10 (1 = none), medial in 9..5 (2 = none), final in 4..0 (1 = none).
#pragma once

#include <cstdint>

#include "hangul/types.h"

// --- switches ----------------------------------------------------------------------
extern i16 mode;       // 1 the layout's keys compose Hangul, 0 every key types itself
extern i16 HANMETHOD;  // 2 the 2-set layout, 3 the 3-set layout
extern u16 hanin;      // syllable under composition
extern i16 h_code;     // jamo code of the key being processed

void SET_HANMODE();
void SET_ENGMODE();
void SET_HANKBD2BUL();
void SET_HANKBD3BUL();

void reset_automaton_state();

// --- Johab fields -------------------------------------------------------------------
inline constexpr int kFillInitial = 1;
inline constexpr int kFillMedial = 2;
inline constexpr int kFillFinal = 1;
inline constexpr u16 kEmptySyllable = (kFillInitial << 10) | (kFillMedial << 5) | kFillFinal;

constexpr int johab_initial(u16 code) { return (code >> 10) & 31; }
constexpr int johab_medial(u16 code) { return (code >> 5) & 31; }
constexpr int johab_final(u16 code) { return code & 31; }
constexpr u16 johab(int initial, int medial, int final_) {
  return static_cast<u16>(0x8000 | initial << 10 | medial << 5 | final_);
}

// --- composition operations ----------------------------------------------------------
void initCode();      // hanin := empty
i16 is_complete();    // 2 when nothing is under composition, otherwise 0
void ja_process(uint8_t* buf);     // 2-set consonant, initial index in h_code
void mo_process(uint8_t* buf);     // 2-set vowel, vowel code in h_code
void ja3_process(uint8_t* buf);    // 3-set initial, initial index in h_code
void mo3_process(uint8_t* buf);    // 3-set vowel, vowel code in h_code
void jong3_process(uint8_t* buf);  // 3-set final, final code in h_code
void complete(uint8_t* buf);       // emit the syllable and make room for the next
void complete_2(uint8_t* buf);     // emit the syllable only
void ins_proc(i16 n, uint8_t* buf);  // opens a gap of 1 (n == 1) or 2 bytes at pos, filled with spaces
// Jamo code of a 3-set key character on the unshifted (0) or shifted (1)
// layer; -1 when the layer has no such key.
i16 find3(i16 key, i16 shifted);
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
i16 key2_code(i16 key, bool shifted);
