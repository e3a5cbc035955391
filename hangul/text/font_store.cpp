// The font records, the current fonts and the composition buffer.
#include <cstring>

#include "hangul/text/detail/fonts.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"

const HanFontRecord r_han = {r_han_f, r_han_m, r_han_l};
const EngFontRecord r_eng = {r_eng_e};
const SymbolFontRecord i_g = {i_g_hg};

const HanFontRecord* hfb = &r_han;
const EngFontRecord* efb = &r_eng;
const SymbolFontRecord* hgfb = &i_g;

uint8_t FNTbuf[32] = {};
uint8_t* image = nullptr;

void HFONT_SET(const HanFontRecord* font) { hfb = font; }
void EFONT_SET(const EngFontRecord* font) { efb = font; }
void GFONT_SET(const SymbolFontRecord* font) { hgfb = font; }

void reset_text_state() {
  hfb = &r_han;
  efb = &r_eng;
  hgfb = &i_g;
  std::memset(FNTbuf, 0, sizeof FNTbuf);
  image = nullptr;
  reset_text_transcript();
}
