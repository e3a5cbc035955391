// Text rendering: the font store, Johab syllable composition and string
// output, the formatted / background / fixed-width / enlarged variants, and
// the glyph effects.
//
// A text is a NUL-terminated byte string: 01h-7Fh one English glyph (one
// byte column), D4h xx the graphic symbol xx - 80h, any other byte with
// bit 7 set and the byte after it a Johab syllable (both two columns wide).
// Positions are byte columns and cell rows; every glyph is 16 lines tall.
// Write Korean literals with the _jh suffix of hangul/johab.h.
#pragma once

#include <cstdint>

#include "hangul/compose_tables.h"
#include "hangul/types.h"

// --- font records ---------------------------------------------------------------------
// The library reads the tables through the current record and never copies
// either; an installed font stays the caller's.
struct HanFontRecord {
  const uint8_t* initials;  // 8 sets of 20 glyphs of 32 bytes
  const uint8_t* vowels;    // 4 sets of 22
  const uint8_t* finals;    // 4 sets of 28
};
struct EngFontRecord {
  const uint8_t* glyphs;  // 256 glyphs of 16 bytes
};
struct SymbolFontRecord {
  const uint8_t* glyphs;  // 128 glyphs of 32 bytes
};

extern const HanFontRecord r_han;
extern const EngFontRecord r_eng;
extern const SymbolFontRecord i_g;

extern const HanFontRecord* hfb;
extern const EngFontRecord* efb;
extern const SymbolFontRecord* hgfb;

void HFONT_SET(const HanFontRecord* font);
void EFONT_SET(const EngFontRecord* font);
void GFONT_SET(const SymbolFontRecord* font);

// The composition buffer: each syllable or symbol is assembled here.
extern uint8_t FNTbuf[32];

// --- glyph buffer operations ------------------------------------------------------------
void BUF_SET(uint8_t* buffer, i16 value, i16 count);
void COPY_BUF(uint8_t* destination, const uint8_t* source, i16 count);
void IMAGE_OR(uint8_t* destination, const uint8_t* source);  // always 32 bytes

// --- composition --------------------------------------------------------------------------
// The glyph sets a Johab code is composed from, and its glyph indices
// (0: no such part).
struct SyllableSets {
  int initial, vowel, final;              // glyph indices
  int initial_set, vowel_set, final_set;  // set numbers
};
SyllableSets syllable_sets(uint8_t lead, uint8_t second);
// ORs the parts of the syllable (lead, second) into `glyph` (32 bytes) from
// the current Hangul font.
void compose_syllable(uint8_t lead, uint8_t second, uint8_t* glyph);

// --- string output --------------------------------------------------------------------------
void HE_OUTS(i16 x, i16 y, i16 colour, const char* text);
void ENG_OUT(i16 x, i16 y, i16 colour, i16 character);
void ENG_OUTS(i16 x, i16 y, i16 colour, const char* text);

// --- formatted, background, fixed-width and enlarged text ----------------------------------
void HE_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text);
void ENG_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text);
#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
i16 HE_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...);
#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
i16 ENG_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...);
inline constexpr int kHeOutsFBuffer = 256;
inline constexpr int kEngOutsFBuffer = 140;
void HE_OUTS_LEN(i16 x, i16 y, i16 colour, i16 width, const char* text);
void ENG_OUTS_LEN(i16 x, i16 y, i16 colour, i16 width, const char* text);
i16 HE_OUTS_SIZE_XY(i16 x, i16 y, i16 x_scale, i16 y_scale, i16 colour, const char* text);
i16 f_size(i16 x, i16 y, i16 colour, const uint8_t* source, i16 target_width, i16 target_height, i16 source_width,
           i16 source_height);
extern uint8_t* image;  // f_size's scratch bitmap while it draws

// --- glyph effects ----------------------------------------------------------------------------
void IMAGE_DIM(uint8_t* glyph, i16 size);
void IMAGE_SHA(uint8_t* glyph, i16 size);
void IMAGE_OUL(uint8_t* glyph, i16 size);
void IMAGE_THR(uint8_t* glyph, i16 size);
void IMAGE_BOL(uint8_t* glyph, i16 size);
void IMAGE_UND(uint8_t* glyph, i16 size);
inline constexpr u16 kAttrDim = 0x01, kAttrShade = 0x02, kAttrOutline = 0x04, kAttrRelief = 0x08, kAttrBold = 0x10,
                     kAttrUnderline = 0x20;
void HE_OUTS_ATTR(i16 x, i16 y, i16 attributes, i16 colour, const char* text);

// Puts the current fonts back to the built-in ones and clears the buffers.
void reset_text_state();
