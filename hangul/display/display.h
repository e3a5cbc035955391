// The display subsystem's public interface: adapter detection and modes,
// the display state, the device-independent drawing operations (each a
// dispatch through a pair {planar routine, Hercules routine} indexed by
// MODE_FLAG), framed boxes and their animations, the region shifts, and
// region save and restore, which build on the drawing operations.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// --- display state -------------------------------------------------------------
inline constexpr int kYTableEntries = 102;

namespace hgl {

// The display state, as before any mode setup. Mode setup fills it; the
// colour setters and IMAGE_OPSW change it.
struct DisplayState {
  i16 MODE_FLAG = 0;                 // 0 planar routines, 1 Hercules routines
  i16 MODE_MEM = 0;                  // BIOS text mode CLOSE_MODE restores
  i16 X_WIDTH_MAX = 0;               // byte columns
  i16 Y_HEIGHT_MAX = 0;              // cell rows
  u16 Y_TABLE[kYTableEntries] = {};  // video-memory offset of pixel line 8r
  i16 COLORB = 0;                    // background colour
  i16 COLORT = 15;                   // text colour of window output and editors
  i16 COLORC = 13;                   // editor cursor colour (planar)
  i16 METHOD = 32;                   // glyph write operation code
};
extern DisplayState display;

// The text window (columns Wxs .. Wxe - 1, cell rows Wys .. Wye - 1) and its
// cursor, in absolute byte columns and cell rows; Wy is the top row of the
// text line where the next glyph goes. Text output owns it; it is declared
// here because mode setup sets its right and bottom edges.
struct TextWindow {
  i16 Wxs = 0, Wys = 0;
  i16 Wxe = 0, Wye = 0;
  i16 Wx = 0, Wy = 0;
};
extern TextWindow text_window;

}  // namespace hgl

// The row offset every drawing routine uses: the table's entry for a row it
// has, and for a row outside the table (a caller's fault) the offset the
// mode's rule would give, so that no position ever reads past the table.
inline u16 row_start(int row) {
  if (row >= 0 && row < kYTableEntries) return hgl::display.Y_TABLE[row];
  return static_cast<u16>(row * (hgl::display.MODE_FLAG ? 2 : 8) * hgl::display.X_WIDTH_MAX);
}

// Write operation codes held in METHOD.
inline constexpr i16 kMethodOpaque = -1;
inline constexpr i16 kMethodReplace = 32;  // the initial operation
inline constexpr i16 kMethodXor = 24;
inline constexpr i16 kMethodOr = 16;
inline constexpr i16 kMethodAnd = 8;
inline constexpr i16 kMethodReplace0 = 0;

// --- adapter detection and mode setup ----------------------------------------------
i16 CARD_CHECK();        // 1 VGA, 2 EGA, 3 Hercules (monochrome), -1 none
i16 INIT_MODE(i16 bk);   // 0 graphics mode entered, -1 no supported adapter
i16 BORLAND_MODE();      // adopt a mode another package has set
i16 MODE_VGA(i16 mode);  // 0, or -1 for an unknown code
i16 MODE_HGC(i16 mode);
void CLOSE_MODE();

void IMAGE_OPSW(i16 op);  // -1 .. 4
i16 IMAGE_OPSR();         // the METHOD code
void SET_BKCOLOR(i16 c);
i16 GET_BKCOLOR();
void SET_COLOR(i16 c);
i16 GET_COLOR();
void SET_CUR_COLOR(i16 c);
i16 GET_XMAX();
i16 GET_YMAX();

// Mode codes of the library's own (takeover and Hercules codes).
inline constexpr i16 kModeVga640x480 = 0x12;
inline constexpr i16 kModeEga640x350 = 0x10;
inline constexpr i16 kModeEga640x200 = 0x0E;
inline constexpr i16 kModeSvga800x600 = 0x29;
inline constexpr i16 kModeColourText = 3;
inline constexpr i16 kModeTakeoverVga = 0x44;
inline constexpr i16 kModeTakeoverEga = 0x41;
inline constexpr i16 kModeHgc640x400 = -44;
inline constexpr i16 kModeHgc720x348 = -45;
inline constexpr i16 kModeTakeoverHgc = -46;
inline constexpr i16 kModeMonoText = 7;

// --- device-independent drawing ------------------------------------------------------
using BoxFillFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour);
using FntOutFn = void (*)(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour);
using VertLineFn = void (*)(i16 x, i16 y1, i16 y2, i16 colour);
using HorzLineFn = void (*)(i16 x1, i16 y, i16 x2, i16 colour);
using FontXySizeFn = void (*)(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap);

extern const BoxFillFn BOX_FILL_V_H[2];
extern const FntOutFn FNT_OUT_V_H[2];
extern const VertLineFn VERT_LINE_V_H[2];
extern const HorzLineFn HORZ_LINE_V_H[2];
extern const FontXySizeFn FONT_XY_SIZE_V_H[2];

inline void BOX_FILL(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) {
  BOX_FILL_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, colour);
}
inline void FNT_OUT(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  FNT_OUT_V_H[hgl::display.MODE_FLAG](x, y, glyph, size, colour);
}
// A run of glyphs on cell row y in one colour, as text draws a line:
// FNT_OUT(cells[k].x, y, cells[k].glyph, cells[k].size, colour) for k = 0 ..
// count - 1, in that order. On a planar adapter nobody watches, the
// register sequence every glyph opens and closes with is made once around
// the run: the same stores, registers, latches and clock as the calls one by
// one.
struct GlyphCell {
  const uint8_t* glyph;
  i16 x;
  i16 size;
};
using FntOutsFn = void (*)(i16 y, const GlyphCell* cells, int count, i16 colour);
extern const FntOutsFn FNT_OUTS_V_H[2];
inline void FNT_OUTS(i16 y, const GlyphCell* cells, int count, i16 colour) {
  FNT_OUTS_V_H[hgl::display.MODE_FLAG](y, cells, count, colour);
}
inline void VERT_LINE(i16 x, i16 y1, i16 y2, i16 colour) { VERT_LINE_V_H[hgl::display.MODE_FLAG](x, y1, y2, colour); }
inline void HORZ_LINE(i16 x1, i16 y, i16 x2, i16 colour) { HORZ_LINE_V_H[hgl::display.MODE_FLAG](x1, y, x2, colour); }
inline void FONT_XY_SIZE(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap) {
  FONT_XY_SIZE_V_H[hgl::display.MODE_FLAG](x, y, w, h, colour, bitmap);
}

// --- framed boxes ------------------------------------------------------------------
// BOX_S draws a filled box with a double frame in one of four styles;
// SCROLL_BOX grows such a box from its centre, an edge or a corner, one
// complete BOX_S per step.

// Box styles.
inline constexpr i16 kBoxThinShadow = 1;
inline constexpr i16 kBoxDitherShadow = 2;
inline constexpr i16 kBoxRaised = 3;
inline constexpr i16 kBoxGreyPanel = 4;

// The checkerboard grey the Hercules card fills raised and panel boxes with.
inline constexpr i16 kHercGreyPattern = 0x55AA;

// The 8 x 8 shadow patterns of style 2.
extern const uint8_t kShadowBottom[8];
extern const uint8_t kShadowRight[8];
extern const uint8_t kShadowCorner[8];

void BOX_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 style, i16 c1, i16 c2);

// Direction 0 grows from the centre, 1 leftwards from the right edge, 2
// rightwards from the left edge, 3 upwards from the bottom, 4 downwards from
// the top, 5..8 from the top-right, bottom-right, top-left and bottom-left
// corners. Any other direction draws nothing. There is no delay between the
// steps: a front end that wants them visible paces against the virtual clock.
void SCROLL_BOX(i16 x1, i16 y1, i16 x2, i16 y2, i16 direction, i16 style, i16 c1, i16 c2);

// --- region shifts ---------------------------------------------------------------
// LEFT_S, RIGHT_S, UP_S and DN_S shift the content of a cell rectangle by
// byte columns or text lines and fill the freed strip; they dispatch
// through their pairs to thin members that add the video-memory row
// offsets the raster routines take. LEFT_S moves the content n byte
// columns to the right and fills the left n columns; RIGHT_S moves it n
// columns to the left and fills the right n columns; UP_S moves it up 16n
// pixel lines and fills the bottom 16n lines; DN_S moves it down and fills
// the top.
using ShiftFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);

void LEFT_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void RIGHT_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void UP_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void DN_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void LEFT_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void RIGHT_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void UP_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void DN_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);

extern const ShiftFn LEFT_S_V_H[2];
extern const ShiftFn RIGHT_S_V_H[2];
extern const ShiftFn UP_S_V_H[2];
extern const ShiftFn DN_S_V_H[2];

void LEFT_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void RIGHT_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void UP_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
void DN_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);

// --- region save and restore --------------------------------------------------------
// A cell rectangle kept in heap memory,
// plane by plane on the planar adapters, as one bit plane on Hercules.
//
// One overlay: IMAGE_BUF_MALLOC (result 0) -> IMAGE_GET -> draw -> IMAGE_PUT
// (as often as wanted) -> IMAGE_BUF_FREE, always with the same rectangle and
// while the same adapter family is active. The record holds no coordinates.

// The saved-region record: one buffer per bit plane (Hercules uses the
// first). Each holds the rectangle's pixel lines top to bottom, x2 - x1
// bytes per line, nothing between lines.
struct IMAGE_BUF {
  uint8_t* plane[4];
};

// Bytes of one plane's copy: (x2 - x1) * 8 * (y2 - y1); 0 when that is not
// a size one block can have (an empty or inverted rectangle, or one of more
// than 65,535 bytes). IMAGE_GET and IMAGE_PUT of such a rectangle do
// nothing, and of any other copy exactly IMAGE_SIZE bytes per plane.
u16 IMAGE_SIZE(i16 x1, i16 y1, i16 x2, i16 y2);

// 0 when every buffer was allocated; -1 when the heap could not give them
// or IMAGE_SIZE is 0, in which case nothing stays allocated and every
// pointer of the record is empty.
i16 IMAGE_BUF_MALLOC(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_GET(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_PUT(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_BUF_FREE(IMAGE_BUF* buf);

using ImageBufMallocFn = i16 (*)(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
using ImageCopyFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
using ImageBufFreeFn = void (*)(IMAGE_BUF* buf);

i16 IMAGE_BUF_MALLOC_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_GET_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_PUT_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_BUF_FREE_V(IMAGE_BUF* buf);
i16 IMAGE_BUF_MALLOC_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_GET_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_PUT_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_BUF_FREE_H(IMAGE_BUF* buf);

extern const ImageBufMallocFn IMAGE_BUF_MALLOC_V_H[2];
extern const ImageCopyFn IMAGE_GET_V_H[2];
extern const ImageCopyFn IMAGE_PUT_V_H[2];
extern const ImageBufFreeFn IMAGE_BUF_FREE_V_H[2];
