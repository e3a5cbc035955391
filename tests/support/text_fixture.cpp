/*
 * Builds fonts whose bytes encode table, set and index, and supplies both sides of a glyph
 * comparison. The constructor fills the bitmaps and points the font records at them.
 * fixture_syllable composes the expected glyph, while cell samples the drawn one from the screen
 * into the same layout.
 */
#include "tests/support/text_fixture.h"

namespace testing_support {

namespace {

void fill_parts(std::vector<uint8_t>& table, int table_no, int sets, int per_set) {
  table.assign(static_cast<std::size_t>(sets * per_set * 32), 0);
  for (int s = 0; s < sets; ++s)
    for (int i = 1; i < per_set; ++i) {
      // Starting at i = 1 leaves glyph 0 blank. Table 1, set 2, index 5 puts 0x22 and 5 in bytes 2
      // and 3.
      uint8_t* g = &table[static_cast<std::size_t>((s * per_set + i) * 32)];
      g[2 * table_no] = static_cast<uint8_t>(0x10 * (table_no + 1) + s);
      g[2 * table_no + 1] = static_cast<uint8_t>(i);
    }
}

}  // namespace

FixtureFonts::FixtureFonts() {
  fill_parts(initials, 0, 8, kInitialsPerSet);
  fill_parts(vowels, 1, 4, kVowelsPerSet);
  fill_parts(finals, 2, 4, kFinalsPerSet);
  english.assign(256 * 16, 0);
  for (int n = 0; n < 256; ++n) {
    english[static_cast<std::size_t>(16 * n + 1)] = static_cast<uint8_t>(n);
    english[static_cast<std::size_t>(16 * n + 8)] = 0x18;
  }
  symbols.assign(128 * 32, 0);
  for (int n = 0; n < 128; ++n) {
    uint8_t* g = &symbols[static_cast<std::size_t>(32 * n)];
    g[0] = static_cast<uint8_t>(n);
    g[1] = 0xC3;
    g[30] = g[31] = 0xFF;
  }
  // Taken only after every assign, which may reallocate and leave earlier data() pointers
  // dangling.
  han = {initials.data(), vowels.data(), finals.data()};
  eng = {english.data()};
  sym = {symbols.data()};
}

Glyph fixture_syllable(int i, int iset, int v, int vset, int f, int fset) {
  Glyph g{};
  if (i) g[0] = static_cast<uint8_t>(0x10 + iset), g[1] = static_cast<uint8_t>(i);
  if (v) g[2] = static_cast<uint8_t>(0x20 + vset), g[3] = static_cast<uint8_t>(v);
  if (f) g[4] = static_cast<uint8_t>(0x30 + fset), g[5] = static_cast<uint8_t>(f);
  return g;
}

std::vector<uint8_t> TextTest::cell(int x, int y, int bytes, int ink) const {
  std::vector<uint8_t> g(static_cast<std::size_t>(16 * bytes), 0);
  for (int line = 0; line < 16; ++line)
    for (int px = 0; px < 8 * bytes; ++px)
      if (pixel(8 * x + px, 8 * y + line) == ink)
        g[static_cast<std::size_t>(line * bytes + px / 8)] |= static_cast<uint8_t>(0x80 >> (px % 8));
  return g;
}

}  // namespace testing_support
