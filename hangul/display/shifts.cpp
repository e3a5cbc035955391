// The region shifts: dispatch pairs and their thin members, which add the
// row offsets of the raster routines and pass everything else through.
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void LEFT_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) { LEFT_V(x1, y1, x2, y2, n, colour, row_start(y1)); }
void RIGHT_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) { RIGHT_V(x1, y1, x2, y2, n, colour, row_start(y1)); }
void UP_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) { UP_V(x1, y1, x2, y2, n, colour, row_start(y1)); }
// The downward shift starts below the box's last row: the end of row y2 - 1,
// which is where row y2 starts unless the rows past the grid have started
// again at the first of them.
void DN_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  DN_V(x1, y1, x2, y2, n, colour, static_cast<u16>(row_start(y2 - 1) + 8 * hgl::display.X_WIDTH_MAX));
}

void LEFT_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) { LEFT_H(x1, y1, x2, y2, n, colour, row_start(y1)); }
void RIGHT_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) { RIGHT_H(x1, y1, x2, y2, n, colour, row_start(y1)); }
// The Hercules shifts take the source row too: 2n cell rows below (above)
// the destination, since a text line is two cell rows. The downward shift's
// rows below its box are found by pixel line, so that a box ending at the
// table's last row has one too.
void UP_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  UP_H(x1, y1, x2, y2, n, colour, row_start(y1), row_start(y1 + 2 * n));
}
void DN_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  DN_H(x1, y1, x2, y2, n, colour, herc_line_offset(8 * y2), herc_line_offset(8 * (y2 - 2 * n)));
}

const ShiftFn LEFT_S_V_H[2] = {LEFT_V_S, LEFT_H_S};
const ShiftFn RIGHT_S_V_H[2] = {RIGHT_V_S, RIGHT_H_S};
const ShiftFn UP_S_V_H[2] = {UP_V_S, UP_H_S};
const ShiftFn DN_S_V_H[2] = {DN_V_S, DN_H_S};

void LEFT_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  LEFT_S_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, n, colour);
}
void RIGHT_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  RIGHT_S_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, n, colour);
}
void UP_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  UP_S_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, n, colour);
}
void DN_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour) {
  DN_S_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, n, colour);
}
