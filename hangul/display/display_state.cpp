// The display state and the dispatch pairs.
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

namespace hgl {
// Holds the single display state, text window and raster scratch shared by the drawing and mode
// code, with tables that pick a routine by adapter family.
DisplayState display;
TextWindow text_window;
RasterScratch raster;
}  // namespace hgl

// MODE_FLAG is the index, 0 planar and 1 Hercules, so the V routine must come first.
const BoxFillFn BOX_FILL_V_H[2] = {BOX_FILL_V, BOX_FILL_H};
const FntOutFn FNT_OUT_V_H[2] = {FNT_OUT_V, FNT_OUT_H};
const FntOutsFn FNT_OUTS_V_H[2] = {FNT_OUTS_V, FNT_OUTS_H};
const VertLineFn VERT_LINE_V_H[2] = {VERT_LINE_V, VERT_LINE_H};
const HorzLineFn HORZ_LINE_V_H[2] = {HORZ_LINE_V, HORZ_LINE_H};
const FontXySizeFn FONT_XY_SIZE_V_H[2] = {FONT_XY_SIZE_V, FONT_XY_SIZE_H};

// -1 is stored unchanged; otherwise op 0 gives 32, 1 gives 24 and 4 gives 0.
void IMAGE_OPSW(i16 op) { hgl::display.METHOD = op == -1 ? i16{-1} : static_cast<i16>((4 - op) * 8); }
// Yields the stored value, not op: 24 after IMAGE_OPSW(1).
i16 IMAGE_OPSR() { return hgl::display.METHOD; }
void SET_BKCOLOR(i16 c) { hgl::display.COLORB = c; }
i16 GET_BKCOLOR() { return hgl::display.COLORB; }
void SET_COLOR(i16 c) { hgl::display.COLORT = c; }
i16 GET_COLOR() { return hgl::display.COLORT; }
void SET_CUR_COLOR(i16 c) { hgl::display.COLORC = c; }
// Counts columns of 8 pixels, so 80 at 640 x 480.
i16 GET_XMAX() { return hgl::display.X_WIDTH_MAX; }
i16 GET_YMAX() { return hgl::display.Y_HEIGHT_MAX; }
