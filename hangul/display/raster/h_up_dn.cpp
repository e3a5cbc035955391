// Hercules shift up or down by 16n lines. Destination and source walk the
// banks together, the source 16n lines on in the direction of the walk:
// downwards from the box's first line (up), upwards from its last (down).
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

namespace {

// A walk through the lines of the tall layout, one line a step. Upwards
// each walk keeps its pixel line, so that it steps up through page 1 the
// way the rows past the grid were laid out.
class LineWalk {
 public:
  // Down from the line at `offset`, or up from the line before the one at
  // `offset`, which lies on pixel line `line`; x1 bytes in.
  LineWalk(ShiftDirection direction, u16 offset, int line, i16 x1)
      : up_(direction == ShiftDirection::kUp), line_(line) {
    off_ = static_cast<u16>((up_ ? offset : herc_line_above(offset, line_--, hgl::display.X_WIDTH_MAX)) + x1);
  }
  u16 at() const { return off_; }
  void step() {
    const i16 width = hgl::display.X_WIDTH_MAX;
    off_ = up_ ? herc_next_line(off_, width) : herc_line_above(off_, line_--, width);
  }

 private:
  bool up_;
  int line_;
  u16 off_ = 0;
};

}  // namespace

void UP_DN_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ShiftDirection direction, u16 dst_offset,
             u16 src_offset) {
  // The box and the freed strip (16n lines, which may be more than the box).
  if (n < 0 || !extent_fits(x2 - x1, 8 * (y2 - y1)) || !extent_fits(x2 - x1, 16 * n)) return;
  pc::HerculesCard& card = pc::hercules();
  hgl::raster.M = static_cast<u16>(x2 - x1);
  // Downwards the offsets passed are those of the rows below the box and
  // below the source; their pixel lines start the upward walks.
  LineWalk dst(direction, dst_offset, 8 * y2, x1);
  LineWalk src(direction, src_offset, 8 * (y2 - 2 * n), x1);
  const int moved = 8 * (y2 - y1) - 16 * n;
  for (int l = 0; l < moved; ++l) {
    card.move_string(dst.at(), src.at(), hgl::raster.M);
    dst.step();
    src.step();
  }
  HercPattern pattern(colour);
  for (int l = 0; l < 16 * n; ++l) {
    card.store_string(dst.at(), pattern.line(l), hgl::raster.M);
    dst.step();
  }
}
