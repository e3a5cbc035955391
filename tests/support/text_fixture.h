// Small fixture fonts whose glyphs say what they are, and reading a glyph
// cell back from the screen, for the text tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/fixture.h"

namespace testing_support {

// Fixture fonts:
//  - Hangul part (table t = 0 initial, 1 vowel, 2 final; set s; index i > 0):
//    line t holds the bytes 0x10 * (t + 1) + s and i, every other line is
//    blank; so the parts of a composed syllable sit on lines 0, 1 and 2 and
//    name their set and index. Index 0 is blank.
//  - English glyph n: line 1 is n, line 8 is 0x18, the rest blank.
//  - Symbol n: line 0 is n and 0xC3, line 15 is 0xFF 0xFF.
struct FixtureFonts {
  std::vector<uint8_t> initials, vowels, finals, english, symbols;
  HanFontRecord han;
  EngFontRecord eng;
  SymbolFontRecord sym;
  FixtureFonts();
  void install() {
    HFONT_SET(&han);
    EFONT_SET(&eng);
    GFONT_SET(&sym);
  }
};

using Glyph = std::array<uint8_t, 32>;

// A fixture syllable glyph with the given sets and indices (index 0: none).
Glyph fixture_syllable(int i, int iset, int v, int vset, int f, int fset);

class TextTest : public MachineTest {
 protected:
  explicit TextTest(pc::Profile p = pc::vga_profile()) : MachineTest(p) {}
  FixtureFonts fonts;

  // The ink (pixels of colour `ink`) of the 16-line cell at byte column x,
  // cell row y, `bytes` bytes wide, as a glyph bitmap.
  std::vector<uint8_t> cell(int x, int y, int bytes, int ink) const;
  Glyph cell16(int x, int y, int ink) const {
    Glyph g{};
    auto v = cell(x, y, 2, ink);
    std::copy(v.begin(), v.end(), g.begin());
    return g;
  }
  // Whether every pixel of columns [x1, x2) x rows [y1, y2) (byte columns,
  // pixel lines) has colour c.
  bool all(int x1, int line1, int x2, int line2, int c) const {
    return count(8 * x1, line1, 8 * x2, line2, c) == 8 * (x2 - x1) * (line2 - line1);
  }
  // The visible picture, for comparing two drawings.
  std::vector<uint8_t> screen() { return machine().visible_frame().pixels; }
};

}  // namespace testing_support
