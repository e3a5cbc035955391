// The display state and the dispatch pairs.
#include <algorithm>

#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

i16 MODE_FLAG = 0;
i16 MODE_MEM = 0;
i16 X_WIDTH_MAX = 0;
i16 Y_HEIGHT_MAX = 0;
u16 Y_TABLE[kYTableEntries] = {};
i16 COLORB = 0;
i16 COLORT = 15;
i16 COLORC = 13;
i16 METHOD = 32;
i16 Wxe = 0;
i16 Wye = 0;

u16 M = 0;
u16 N = 0;

void reset_display_state() {
  MODE_FLAG = 0;
  MODE_MEM = 0;
  X_WIDTH_MAX = 0;
  Y_HEIGHT_MAX = 0;
  std::fill(std::begin(Y_TABLE), std::end(Y_TABLE), u16{0});
  COLORB = 0;
  COLORT = 15;
  COLORC = 13;
  METHOD = 32;
  Wxe = 0;
  Wye = 0;
  M = N = 0;
}

const BoxFillFn BOX_FILL_V_H[2] = {BOX_FILL_V, BOX_FILL_H};
const FntOutFn FNT_OUT_V_H[2] = {FNT_OUT_V, FNT_OUT_H};
const VertLineFn VERT_LINE_V_H[2] = {VERT_LINE_V, VERT_LINE_H};
const HorzLineFn HORZ_LINE_V_H[2] = {HORZ_LINE_V, HORZ_LINE_H};
const FontXySizeFn FONT_XY_SIZE_V_H[2] = {FONT_XY_SIZE_V, FONT_XY_SIZE_H};

void IMAGE_OPSW(i16 op) { METHOD = op == -1 ? i16{-1} : static_cast<i16>((4 - op) * 8); }
i16 IMAGE_OPSR() { return METHOD; }
void SET_BKCOLOR(i16 c) { COLORB = c; }
i16 GET_BKCOLOR() { return COLORB; }
void SET_COLOR(i16 c) { COLORT = c; }
i16 GET_COLOR() { return COLORT; }
void SET_CUR_COLOR(i16 c) { COLORC = c; }
i16 GET_XMAX() { return X_WIDTH_MAX; }
i16 GET_YMAX() { return Y_HEIGHT_MAX; }
