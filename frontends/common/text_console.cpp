/*
 * Keeps a grid of character bytes with a cursor and paints it into a picture on request. write()
 * stores bytes and moves the cursor, calling line_feed() to go down or scroll. frame() reads the
 * cells without changing them.
 */
#include "frontends/common/text_console.h"

#include <algorithm>

#include "hangul/text/text.h"

namespace frontend {

void TextConsole::clear() {
  std::fill(cells_.begin(), cells_.end(), ' ');
  column_ = row_ = 0;
}

void TextConsole::line_feed() {
  // The column is left alone, so a bare LF goes straight down.
  if (++row_ < kRows) return;
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), ' ');
  row_ = kRows - 1;
}

void TextConsole::write(std::string_view bytes) {
  for (char ch : bytes) {
    auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case '\r': column_ = 0; break;
      case '\n': line_feed(); break;
      case '\b': column_ = std::max(0, column_ - 1); break;
      // Moves at least one column: from column 8 to 16. In the last stop the wrap to column 0 ends
      // the loop.
      case '\t':
        do write(" ");
        while (column_ % 8 != 0);
        break;
      default:
        if (c < 0x20) break;  // the bell rings (the speaker's business); others unseen
        cells_[static_cast<std::size_t>(row_ * kColumns + column_)] = c;
        // Wrapping at once keeps column_ below kColumns, so the next store stays inside cells_.
        if (++column_ == kColumns) {
          column_ = 0;
          line_feed();
        }
    }
  }
}

pc::Machine::Frame TextConsole::frame(uint8_t colour) const {
  pc::Machine::Frame f;
  f.width = kColumns * kCellWidth;
  f.height = kRows * kCellHeight;
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      // Each glyph is 16 bytes, one per line, with 0x80 the leftmost pixel.
      const uint8_t* glyph = r_eng.glyphs + at(col, row) * 16;
      for (int line = 0; line < kCellHeight; ++line) {
        uint8_t* out =
            f.pixels.data() + static_cast<std::ptrdiff_t>(row * kCellHeight + line) * f.width + col * kCellWidth;
        for (int bit = 0; bit < 8; ++bit)
          if (glyph[line] & (0x80 >> bit)) out[bit] = colour;
      }
    }
  return f;
}

bool in_text_mode(const pc::Machine& m) {
  if (m.profile().adapter == pc::Adapter::kHercules) return !m.hercules().graphics();
  return m.video_mode() == 3 || m.video_mode() == 7;
}

}  // namespace frontend
