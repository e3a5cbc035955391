// Hercules horizontal line: pixels x1 through x2 + 1 of line y.
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void HORZ_LINE_H(i16 x1, i16 y, i16 x2, i16 colour) {
  int last = x2 + 1;
  // Floor division: a pixel left of the first column lies in the byte
  // before the line's first one. A last byte before the first is an
  // inverted line.
  int first_byte = x1 >> 3, last_byte = last >> 3;
  if (!extent_fits(last_byte - first_byte, 1)) return;
  pc::HerculesCard& card = pc::hercules();
  bool lit = colour == 15;
  u16 line = herc_line_offset(y);
  auto apply = [&](int b, uint8_t mask) {
    u16 a = static_cast<u16>(line + b);
    uint8_t s = card.read(a);
    card.write(a, lit ? static_cast<uint8_t>(s | mask) : static_cast<uint8_t>(s & ~mask));
  };
  uint8_t left = static_cast<uint8_t>(0xFF >> (x1 & 7));
  uint8_t right = static_cast<uint8_t>(0xFF << (7 - (last & 7)));
  if (first_byte == last_byte) {
    apply(first_byte, left & right);
    return;
  }
  apply(first_byte, left);
  int whole = last_byte - first_byte - 1;
  if (whole > 0)
    card.store_string(static_cast<u16>(line + first_byte + 1), lit ? 0xFF : 0x00, static_cast<std::size_t>(whole));
  apply(last_byte, right);
}
