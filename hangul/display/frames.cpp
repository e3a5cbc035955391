// Framed boxes and their opening animation.
//
// Every frame line goes through HORZ_LINE and VERT_LINE, whose extents
// differ between the adapter families (the planar horizontal line runs to
// x2 + 7 - (x1 mod 8), the Hercules one to x2 + 1; the planar vertical line
// includes y2, the Hercules one stops before it). The coordinates below are
// chosen for those extents, so the frames come out as designed on both.
#include "hangul/display/display.h"

#include "hangul/display/detail/raster.h"

const uint8_t kShadowBottom[8] = {0x00, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
const uint8_t kShadowRight[8] = {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A};
const uint8_t kShadowCorner[8] = {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80};

namespace {

inline i16 px(i16 cell) { return static_cast<i16>(8 * cell); }
inline i16 add(i16 a, int d) { return static_cast<i16>(a + d); }

bool hercules() { return hgl::display.MODE_FLAG == 1; }

// A box draws nothing when it is inverted, wider than a line, taller than
// the row table, or has a corner where 8 x cell no longer fits a 16-bit
// pixel coordinate. Each line and fill of any other box follows the raster
// rule on its own: in a box too small for its style the parts that come out
// inverted draw nothing.
bool box_drawable(i16 x1, i16 y1, i16 x2, i16 y2) {
  auto cell_ok = [](i16 c) { return c >= -4096 && c <= 4095; };
  return x1 <= x2 && y1 <= y2 && x2 - x1 <= hgl::display.X_WIDTH_MAX && y2 - y1 <= kYTableEntries && cell_ok(x1) &&
         cell_ok(x2) && cell_ok(y1) && cell_ok(y2);
}

// Dark grey right and bottom edge, two pixels thick, and the c2 top and
// left edge of the raised style (also the outer edge of the grey panel).
void raised_edge(i16 X1, i16 Y1, i16 X2, i16 Y2, i16 c2) {
  VERT_LINE(add(X2, 1), add(Y1, -2), add(Y2, 1), 8);
  VERT_LINE(add(X2, 2), add(Y1, -2), add(Y2, 1), 8);
  HORZ_LINE(add(X1, -2), add(Y2, 1), add(X2, 1), 8);
  HORZ_LINE(add(X1, -2), add(Y2, 2), add(X2, 1), 8);
  HORZ_LINE(add(X1, -2), add(Y1, -2), add(X2, 1), c2);
  VERT_LINE(add(X1, -2), add(Y1, -2), add(Y2, 1), c2);
}

void thin_shadow(i16 X1, i16 Y1, i16 X2, i16 Y2, i16 c2) {
  // The Hercules horizontal line stops at x2 + 1, so the shadow's bottom
  // needs a longer line there; the shorter one after it adds nothing.
  if (hercules()) HORZ_LINE(add(X1, 1), add(Y2, 2), add(X2, 2), c2);
  HORZ_LINE(add(X1, 1), add(Y2, 2), add(X2, -5), c2);
  VERT_LINE(add(X2, 2), add(Y1, -1), add(Y2, 2), c2);
  VERT_LINE(add(X2, 3), Y1, add(Y2, 2), c2);
}

void dither_shadow(i16 x1, i16 y1, i16 x2, i16 y2, i16 c2) {
  IMAGE_OPSW(hercules() ? 1 : 0);
  const FntOutFn out = FNT_OUT_V_H[hgl::display.MODE_FLAG];
  for (i16 x = add(x1, 1); x <= x2 - 1; ++x) out(x, y2, kShadowBottom, 8, c2);
  for (i16 y = add(y1, 1); y <= y2; ++y) out(x2, y, kShadowRight, 8, c2);
  out(x2, y2, kShadowCorner, 8, c2);
}

void grey_panel(i16 x1, i16 y1, i16 x2, i16 y2, i16 c1, i16 c2) {
  i16 X1 = px(x1), Y1 = px(y1), X2 = px(x2), Y2 = px(y2);
  if (!hercules()) BOX_FILL(x1, y1, x2, y2, 7);
  i16 k = hercules() ? 15 : 7;
  HORZ_LINE(add(X1, -1), add(Y1, -1), X2, k);
  VERT_LINE(X2, add(Y1, -1), Y2, 7);
  HORZ_LINE(add(X1, -1), Y2, X2, 7);
  VERT_LINE(add(X1, -1), add(Y1, -1), Y2, k);
  raised_edge(X1, Y1, X2, Y2, c2);

  BOX_FILL(add(x1, 1), add(y1, 1), add(x2, -1), add(y2, -2), c1);

  // The inset's frame: white right and bottom, black top and left, and a
  // c1 band inside it that gives the sunken look. A box under 2 columns or
  // 3 rows has no room for it.
  i16 xl = add(X1, 5), yt = add(Y1, 5), xr = add(X2, -6), yb = add(Y2, -14);
  if (xr <= xl || yb <= yt) return;
  VERT_LINE(xr, yt, yb, 15);
  VERT_LINE(add(xr, 1), yt, add(yb, 1), 15);
  HORZ_LINE(xl, yb, add(xr, -1), 15);
  HORZ_LINE(xl, add(yb, 1), add(xr, -1), 15);
  HORZ_LINE(xl, yt, add(xr, -1), 0);
  VERT_LINE(xl, yt, yb, 0);
  HORZ_LINE(add(xl, 2), add(yt, 1), add(xr, -1), c1);
  HORZ_LINE(add(xl, 2), add(yt, 2), add(xr, -1), c1);
  VERT_LINE(add(xl, 2), add(yt, 1), add(yb, -1), c1);
  VERT_LINE(add(xl, 1), add(yt, 1), add(yb, -1), c1);
  VERT_LINE(add(xr, -1), add(yt, 1), add(yb, -1), c1);
  VERT_LINE(add(xr, -2), add(yt, 1), add(yb, -1), c1);
  HORZ_LINE(add(xl, 1), add(yb, -1), add(xr, -2), c1);
  HORZ_LINE(add(xl, 1), add(yb, -2), add(xr, -2), c1);
}

}  // namespace

void BOX_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 style, i16 c1, i16 c2) {
  if (!box_drawable(x1, y1, x2, y2)) return;
  const i16 saved_method = hgl::display.METHOD;
  i16 X1 = px(x1), Y1 = px(y1), X2 = px(x2), Y2 = px(y2);

  // First ring in c1, one pixel outside the fill.
  HORZ_LINE(add(X1, -1), add(Y1, -1), X2, c1);
  VERT_LINE(X2, add(Y1, -1), Y2, c1);
  HORZ_LINE(add(X1, -1), Y2, X2, c1);
  VERT_LINE(add(X1, -1), add(Y1, -1), Y2, c1);
  // Second ring in c2, two pixels outside.
  HORZ_LINE(add(X1, -2), add(Y1, -2), X2, c2);
  VERT_LINE(add(X2, 1), add(Y1, -2), add(Y2, 1), c2);
  HORZ_LINE(add(X1, -2), add(Y2, 1), X2, c2);
  VERT_LINE(add(X1, -2), add(Y1, -2), add(Y2, 1), c2);

  if (hercules() && (style == kBoxRaised || style == kBoxGreyPanel)) BOX_FILL(x1, y1, x2, y2, kHercGreyPattern);
  else BOX_FILL(x1, y1, x2, y2, c1);

  switch (style) {
    case kBoxThinShadow: thin_shadow(X1, Y1, X2, Y2, c2); break;
    case kBoxDitherShadow: dither_shadow(x1, y1, x2, y2, c2); break;
    case kBoxRaised: raised_edge(X1, Y1, X2, Y2, c2); break;
    case kBoxGreyPanel: grey_panel(x1, y1, x2, y2, c1, c2); break;
    default: break;  // rings and fill only
  }

  hgl::display.METHOD = saved_method;
}

void SCROLL_BOX(i16 x1, i16 y1, i16 x2, i16 y2, i16 direction, i16 style, i16 c1, i16 c2) {
  if (direction < 0 || direction > 8 || !box_drawable(x1, y1, x2, y2)) return;
  const i16 w = static_cast<i16>(x2 - x1), h_cells = static_cast<i16>(y2 - y1);
  i16 h = 0, v = 0;
  switch (direction) {
    case 0:
      h = static_cast<i16>(w / 2 - 2);
      v = static_cast<i16>(h_cells / 2 - 2);
      break;
    case 1:
    case 2: h = static_cast<i16>(w - 2); break;
    case 3:
    case 4: v = static_cast<i16>(h_cells - 5); break;
    default:
      h = static_cast<i16>(w - 4);
      v = static_cast<i16>(h_cells - 4);
      break;
  }
  // A box too small for its direction starts from its full size rather than
  // from one larger than asked for.
  if (h < 0) h = 0;
  if (v < 0) v = 0;
  for (;;) {
    i16 l = x1, t = y1, r = x2, b = y2;
    switch (direction) {
      case 0:
        l = add(x1, h);
        t = add(y1, v);
        r = add(x2, -h);
        b = add(y2, -v);
        break;
      case 1: l = add(x1, h); break;
      case 2: r = add(x2, -h); break;
      case 3: t = add(y1, v); break;
      case 4: b = add(y2, -v); break;
      case 5:
        l = add(x1, h);
        b = add(y2, -v);
        break;
      case 6:
        l = add(x1, h);
        t = add(y1, v);
        break;
      case 7:
        r = add(x2, -h);
        b = add(y2, -v);
        break;
      case 8:
        t = add(y1, v);
        r = add(x2, -h);
        break;
    }
    BOX_S(l, t, r, b, style, c1, c2);
    if (h < 1 && v < 1) return;
    if (h >= 1) --h;
    if (v >= 1) --v;
  }
}
