// The line editors: HE_GETS for mixed Hangul and English text (with the
// composition automaton, the layout and mode toggles and the symbol picker)
// and ENG_GETS for English text only, and their editing operations.
//
// Both edit a private 256-byte copy of the caller's buffer and copy it back
// only when editing ends with Enter, Up, PgUp, Down or PgDn; Esc leaves the
// caller's buffer as it was. `max` is the capacity in bytes (at most 254);
// for HE_GETS the caller's buffer must hold max + 2 bytes (a two-byte
// character may begin on the last byte), for ENG_GETS max + 1.
#pragma once

#include <cstdint>

#include "hangul/types.h"

i16 HE_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer);
i16 ENG_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer);

inline constexpr int kEditBufferSize = 256;

// --- editing operations of HE_GETS (each works on the edit buffer at pos) ----------------
void left_proc(uint8_t* buf);
void right_proc(uint8_t* buf);
void del_proc(uint8_t* buf);
void bs_proc(uint8_t* buf);
void home_proc(uint8_t* buf);  // also ENG_GETS's
void end_proc(uint8_t* buf);   // also ENG_GETS's
// 2 when the character that ends at pos is a two-byte character, otherwise 0.
i16 is_hangul(const uint8_t* buf);

// --- editing operations of ENG_GETS ----------------------------------------------------------
void e_left_proc();
void e_right_proc(uint8_t* buf);
void e_del_proc(uint8_t* buf);
void e_bs_proc(uint8_t* buf);

// Tones of the mode toggles.
inline constexpr unsigned kHanEngToneHz = 400;
inline constexpr unsigned kLayoutToneHz = 600;
inline constexpr unsigned kToggleToneMs = 20;
