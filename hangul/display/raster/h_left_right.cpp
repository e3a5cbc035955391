// Hercules shifts across by n byte columns, line by line through the
// interleaved banks: LEFT_H moves the content right (a backward copy from
// each line's last byte over the box's whole width, whose first n columns
// the pattern then covers), RIGHT_H moves it left (a forward copy of what
// stays, the last n columns filled).
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

namespace {
// The walk for one direction, fixed at compile time so that no line tests it.
template <ColumnShift direction>
void shift_across(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  // What stays (the width less n) and n itself must not be negative: a
  // shift wider than the box is inverted (nothing of it would stay).
  if (!extent_fits(x2 - x1 - n, 8 * (y2 - y1)) || !extent_fits(n, 8 * (y2 - y1))) return;
  pc::HerculesCard& card = pc::hercules();
  constexpr bool left = direction == ColumnShift::kLeft;
  hgl::raster.M = static_cast<u16>(left ? x2 - x1 : x2 - x1 - n);
  const int fill_from = left ? x1 : x2 - n;
  HercPattern pattern(colour);
  u16 p = row_offset;
  for (int l = 0; l < 8 * (y2 - y1); ++l) {
    if constexpr (left) {
      u16 last = static_cast<u16>(p + x2 - 1);
      card.move_string_backward(last, static_cast<u16>(last - n), hgl::raster.M);
    } else {
      card.move_string(static_cast<u16>(p + x1), static_cast<u16>(p + x1 + n), hgl::raster.M);
    }
    card.store_string(static_cast<u16>(p + fill_from), pattern.line(l), static_cast<std::size_t>(n));
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
}  // namespace

void LEFT_RIGHT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ColumnShift direction, u16 row_offset) {
  if (direction == ColumnShift::kLeft) shift_across<ColumnShift::kLeft>(x1, y1, x2, y2, n, colour, row_offset);
  else shift_across<ColumnShift::kRight>(x1, y1, x2, y2, n, colour, row_offset);
}
