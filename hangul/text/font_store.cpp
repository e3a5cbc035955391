// The font records, the current fonts and the composition buffer.
#include <cstring>

#include "hangul/text/detail/fonts.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"

const HanFontRecord r_han = {r_han_f, r_han_m, r_han_l};
const EngFontRecord r_eng = {r_eng_e};
const SymbolFontRecord i_g = {i_g_hg};

namespace hgl {
FontState fonts;
SizedText sized_text;
}  // namespace hgl

// A null record would leave text nothing to draw from; it names the
// built-in font.
void HFONT_SET(const HanFontRecord* font) { hgl::fonts.hfb = font ? font : &r_han; }
void EFONT_SET(const EngFontRecord* font) { hgl::fonts.efb = font ? font : &r_eng; }
void GFONT_SET(const SymbolFontRecord* font) { hgl::fonts.hgfb = font ? font : &i_g; }
