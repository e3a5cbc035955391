/// \file
/// The display subsystem's public interface: adapter detection and modes,
/// the display state, the device-independent drawing operations (each a
/// dispatch through a pair {planar routine, Hercules routine} indexed by
/// MODE_FLAG), framed boxes and their animations, the region shifts, and
/// region save and restore, which build on the drawing operations.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// --- display state -------------------------------------------------------------
/// The cell rows the row table holds: every mode's grid, and the rows past
/// it that lie in video memory the mode does not show.
inline constexpr int kYTableEntries = 102;

/// The library's state, one struct per part, each with one instance.
namespace hgl {

/// The display state, as before any mode setup. Mode setup fills it; the
/// colour setters and IMAGE_OPSW change it.
struct DisplayState {
  i16 MODE_FLAG = 0;                 ///< 0 planar routines, 1 Hercules routines
  i16 MODE_MEM = 0;                  ///< BIOS text mode CLOSE_MODE restores
  i16 X_WIDTH_MAX = 0;               ///< byte columns
  i16 Y_HEIGHT_MAX = 0;              ///< cell rows
  u16 Y_TABLE[kYTableEntries] = {};  ///< video-memory offset of pixel line 8r
  i16 COLORB = 0;                    ///< background colour
  i16 COLORT = 15;                   ///< text colour of window output and editors
  i16 COLORC = 13;                   ///< editor cursor colour (planar)
  i16 METHOD = 32;                   ///< glyph write operation code
};
/// The display state of the running program.
extern DisplayState display;

/// The text window (columns Wxs to Wxe - 1, cell rows Wys to Wye - 1) and its
/// cursor, in absolute byte columns and cell rows; Wy is the top row of the
/// text line where the next glyph goes. Text output owns it; it is declared
/// here because mode setup sets its right and bottom edges.
struct TextWindow {
  i16 Wxs = 0;  ///< left edge, a byte column
  i16 Wys = 0;  ///< top edge, a cell row
  i16 Wxe = 0;  ///< right edge, the first column past the window
  i16 Wye = 0;  ///< bottom edge, the first row past the window
  i16 Wx = 0;   ///< the cursor's byte column
  i16 Wy = 0;   ///< the cursor's text line, as its top cell row
};
/// The text window of the running program.
extern TextWindow text_window;

}  // namespace hgl

/// The video-memory offset of cell row `row`: the row table's entry for a
/// row it has, and for a row outside the table (a caller's fault) the
/// offset the mode's rule would give (8 lines of X_WIDTH_MAX bytes a row on
/// planar adapters, 2 on Hercules), wrapped to 16 bits, so that no position
/// ever reads past the table.
inline u16 row_start(int row) {
  if (row >= 0 && row < kYTableEntries) return hgl::display.Y_TABLE[row];
  return static_cast<u16>(row * (hgl::display.MODE_FLAG ? 2 : 8) * hgl::display.X_WIDTH_MAX);
}

/// \name Write operation codes held in METHOD
/// How the colour meets the screen at a glyph's lit bits; its dark bits
/// leave the screen as it is, except when opaque (IMAGE_OPSW sets them). On
/// Hercules XOR, AND and code 0 draw as the initial operation does.
///@{
inline constexpr i16 kMethodOpaque = -1;   ///< lit bits in the colour, dark ones in COLORB
inline constexpr i16 kMethodReplace = 32;  ///< lit bits in the colour (the initial operation)
inline constexpr i16 kMethodXor = 24;      ///< the colour XORed into the screen
inline constexpr i16 kMethodOr = 16;       ///< the colour ORed into the screen
inline constexpr i16 kMethodAnd = 8;       ///< the colour ANDed into the screen
inline constexpr i16 kMethodReplace0 = 0;  ///< lit bits in the colour, as code 32 on planar adapters
///@}

// --- adapter detection and mode setup ----------------------------------------------
/// The adapter the video BIOS reports: 1 VGA, 2 EGA, 3 Hercules
/// (monochrome), -1 none the library can draw on.
i16 CARD_CHECK();
/// Enters the best graphics mode of the adapter found (VGA 640 x 480, EGA
/// 640 x 350, Hercules 640 x 400), cleared in background colour `bk`
/// (0..15; on Hercules below 14 gives white text on black, else black on
/// white), and makes the text window the whole grid. 0, or -1 with
/// nothing changed when there is no supported adapter.
i16 INIT_MODE(i16 bk);
/// Takes over the graphics mode another package has set (its grid, row
/// table and text window) without setting a mode or clearing the screen.
/// 0, or -1 when there is no supported adapter.
i16 BORLAND_MODE();
/// Sets planar mode `mode` (kModeVga640x480, kModeEga640x350,
/// kModeEga640x200, kModeSvga800x600, kModeColourText) and clears it in
/// COLORB, or takes over one already set (kModeTakeoverVga,
/// kModeTakeoverEga). 0, or -1 with nothing changed for any other code.
i16 MODE_VGA(i16 mode);
/// Programs the Hercules card for `mode` (kModeHgc640x400, kModeHgc720x348)
/// and clears it, takes over its graphics mode (kModeTakeoverHgc) or
/// returns to its text mode (kModeMonoText). 0, or -1 with nothing changed
/// for any other code.
i16 MODE_HGC(i16 mode);
/// Returns to the text mode of the adapter INIT_MODE or BORLAND_MODE found.
void CLOSE_MODE();

/// Chooses how glyphs meet the screen: -1 opaque, 0 replace (code 32, the
/// start), 1 XOR, 2 OR, 3 AND, 4 replace (code 0). METHOD becomes
/// (4 - op) * 8 in 16-bit arithmetic for any op but -1, also outside -1..4.
void IMAGE_OPSW(i16 op);
/// The METHOD code IMAGE_OPSW set (one of the kMethod codes).
i16 IMAGE_OPSR();
/// Sets the background colour (COLORB, 0..15) that opaque text, window
/// output, the editors and mode setup's clearing use.
void SET_BKCOLOR(i16 c);
/// The background colour.
i16 GET_BKCOLOR();
/// Sets the text colour (COLORT, 0..15) of window output and the editors.
void SET_COLOR(i16 c);
/// The text colour.
i16 GET_COLOR();
/// Sets the colour of the editors' cursor cell on planar adapters (COLORC).
void SET_CUR_COLOR(i16 c);
/// The grid's width in byte columns (0 before a mode is set).
i16 GET_XMAX();
/// The grid's height in cell rows (0 before a mode is set).
i16 GET_YMAX();

/// \name Mode codes
/// The BIOS modes MODE_VGA sets, the library's own takeover and Hercules
/// codes, and the two text modes.
///@{
inline constexpr i16 kModeVga640x480 = 0x12;   ///< VGA 640 x 480, 16 colours: 80 x 60 cells
inline constexpr i16 kModeEga640x350 = 0x10;   ///< EGA 640 x 350, 16 colours: 80 x 44 cells
inline constexpr i16 kModeEga640x200 = 0x0E;   ///< EGA 640 x 200, 16 colours: 80 x 25 cells
inline constexpr i16 kModeSvga800x600 = 0x29;  ///< 800 x 600, 16 colours: 100 x 75 cells
inline constexpr i16 kModeColourText = 3;      ///< the colour adapters' text mode
inline constexpr i16 kModeTakeoverVga = 0x44;  ///< a VGA 640 x 480 mode set by someone else
inline constexpr i16 kModeTakeoverEga = 0x41;  ///< an EGA 640 x 350 mode set by someone else
inline constexpr i16 kModeHgc640x400 = -44;    ///< Hercules 640 x 400: 80 x 50 cells
inline constexpr i16 kModeHgc720x348 = -45;    ///< Hercules 720 x 348: 90 x 44 cells
inline constexpr i16 kModeTakeoverHgc = -46;   ///< a Hercules 720 x 348 mode set by someone else
inline constexpr i16 kModeMonoText = 7;        ///< the Hercules card's text mode
///@}

// --- device-independent drawing ------------------------------------------------------
/// \name Dispatch pairs
///@{
/// Each drawing operation is a pair {planar routine, Hercules routine},
/// called through the entry MODE_FLAG names.
using BoxFillFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour);               ///< a routine of BOX_FILL
using FntOutFn = void (*)(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour);  ///< a routine of FNT_OUT
using VertLineFn = void (*)(i16 x, i16 y1, i16 y2, i16 colour);                       ///< a routine of VERT_LINE
using HorzLineFn = void (*)(i16 x1, i16 y, i16 x2, i16 colour);                       ///< a routine of HORZ_LINE
using FontXySizeFn = void (*)(i16 x, i16 y, i16 w, i16 h, i16 colour,
                              const uint8_t* bitmap);  ///< a routine of FONT_XY_SIZE

extern const BoxFillFn BOX_FILL_V_H[2];         ///< BOX_FILL's planar and Hercules routines
extern const FntOutFn FNT_OUT_V_H[2];           ///< FNT_OUT's planar and Hercules routines
extern const VertLineFn VERT_LINE_V_H[2];       ///< VERT_LINE's planar and Hercules routines
extern const HorzLineFn HORZ_LINE_V_H[2];       ///< HORZ_LINE's planar and Hercules routines
extern const FontXySizeFn FONT_XY_SIZE_V_H[2];  ///< FONT_XY_SIZE's planar and Hercules routines
///@}

/// Fills byte columns x1 to x2 - 1 of cell rows y1 to y2 - 1 with `colour`.
/// An inverted rectangle, or one larger than video memory, draws nothing.
inline void BOX_FILL(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) {
  BOX_FILL_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, colour);
}
/// Draws a glyph at byte column `x`, cell row `y` in `colour` with the
/// METHOD operation: `size` 32 is 16 lines of two bytes (a Hangul or symbol
/// glyph), any other size that many lines of one byte (16: an English
/// glyph). A size whose lines would not fit video memory draws nothing.
inline void FNT_OUT(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  FNT_OUT_V_H[hgl::display.MODE_FLAG](x, y, glyph, size, colour);
}
/// One glyph of a run given to FNT_OUTS.
struct GlyphCell {
  const uint8_t* glyph;  ///< its bytes, as FNT_OUT takes them
  i16 x;                 ///< its byte column
  i16 size;              ///< its size, as FNT_OUT takes it
};
/// The dispatch pair of FNT_OUTS.
using FntOutsFn = void (*)(i16 y, const GlyphCell* cells, int count, i16 colour);
/// The dispatch pair of FNT_OUTS.
extern const FntOutsFn FNT_OUTS_V_H[2];
/// A run of glyphs on cell row `y` in one colour, as text draws a line:
/// FNT_OUT(cells[k].x, y, cells[k].glyph, cells[k].size, colour) for each k
/// from 0 to count - 1, in that order (none for a count of 0 or less). On a planar
/// adapter nobody watches, the register sequence every glyph opens and
/// closes with is made once around the run: the same stores, registers,
/// latches and clock as the calls one by one.
inline void FNT_OUTS(i16 y, const GlyphCell* cells, int count, i16 colour) {
  FNT_OUTS_V_H[hgl::display.MODE_FLAG](y, cells, count, colour);
}
/// Draws pixel column `x` from pixel line `y1` to `y2` inclusive in
/// `colour`. An inverted line (y2 above y1) draws nothing.
inline void VERT_LINE(i16 x, i16 y1, i16 y2, i16 colour) { VERT_LINE_V_H[hgl::display.MODE_FLAG](x, y1, y2, colour); }
/// Draws pixel line `y` from pixel column `x1` to `x2` in `colour`. On
/// planar adapters the span is measured from x1 by its length, so it ends
/// with the byte of x2 + 7 - (x1 mod 8); a line inverted by more than that
/// draws nothing.
inline void HORZ_LINE(i16 x1, i16 y, i16 x2, i16 colour) { HORZ_LINE_V_H[hgl::display.MODE_FLAG](x1, y, x2, colour); }
/// Draws a bitmap of `h` rows of w / 8 bytes (at least one) at byte column
/// `x`, cell row `y` in `colour`, with the METHOD operation. A negative
/// width or height, or a bitmap larger than video memory, draws nothing.
inline void FONT_XY_SIZE(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap) {
  FONT_XY_SIZE_V_H[hgl::display.MODE_FLAG](x, y, w, h, colour, bitmap);
}

// --- framed boxes ------------------------------------------------------------------
// BOX_S draws a filled box with a double frame in one of four styles;
// SCROLL_BOX grows such a box from its centre, an edge or a corner, one
// complete BOX_S per step.

/// \name Box styles
///@{
inline constexpr i16 kBoxThinShadow = 1;    ///< a double frame with a thin shadow
inline constexpr i16 kBoxDitherShadow = 2;  ///< a double frame with a dithered shadow
inline constexpr i16 kBoxRaised = 3;        ///< a raised grey box
inline constexpr i16 kBoxGreyPanel = 4;     ///< a grey panel with an inset
///@}

/// The checkerboard grey the Hercules card fills raised and panel boxes with.
inline constexpr i16 kHercGreyPattern = 0x55AA;

/// \name The 8 x 8 shadow patterns of style 2
///@{
extern const uint8_t kShadowBottom[8];  ///< under the box
extern const uint8_t kShadowRight[8];   ///< right of the box
extern const uint8_t kShadowCorner[8];  ///< at its bottom-right corner
///@}

/// Draws a box: byte columns x1 to x2 - 1 of cell rows y1 to y2 - 1 filled
/// in `c1` (grey on Hercules for styles 3 and 4), ringed one pixel outside
/// in `c1` and two pixels outside in `c2`, then the `style`'s shadow, edge
/// or inset (1..4, the kBox styles) in `c2`; another style draws the rings
/// and fill only. METHOD is as it was after. A box that is inverted, wider
/// than a line, taller than the row table or has a corner outside
/// -4096..4095 draws nothing.
void BOX_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 style, i16 c1, i16 c2);

/// Opens a BOX_S box step by step, one complete BOX_S per step, ending with
/// the picture BOX_S draws. Direction 0 grows from the centre, 1 leftwards
/// from the right edge, 2 rightwards from the left edge, 3 upwards from the
/// bottom, 4 downwards from the top, 5..8 from the top-right, bottom-right,
/// top-left and bottom-left corners; any other direction draws nothing, and
/// a box BOX_S would not draw is not drawn. A box too small for its
/// direction's first inset starts whole. There is no delay between the
/// steps: a front end that wants them visible paces against the virtual
/// clock.
void SCROLL_BOX(i16 x1, i16 y1, i16 x2, i16 y2, i16 direction, i16 style, i16 c1, i16 c2);

// --- region shifts ---------------------------------------------------------------
/// \name Region shift members and pairs
///@{
/// LEFT_S, RIGHT_S, UP_S and DN_S dispatch through their pairs to these
/// thin members, which add the video-memory row offsets the raster routines
/// take: _V_S for planar adapters, _H_S for Hercules.
using ShiftFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);  ///< a routine of the region shifts

void LEFT_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);   ///< LEFT_S on planar adapters
void RIGHT_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);  ///< RIGHT_S on planar adapters
void UP_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);     ///< UP_S on planar adapters
void DN_V_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);     ///< DN_S on planar adapters
void LEFT_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);   ///< LEFT_S on Hercules
void RIGHT_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);  ///< RIGHT_S on Hercules
void UP_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);     ///< UP_S on Hercules
void DN_H_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);     ///< DN_S on Hercules

extern const ShiftFn LEFT_S_V_H[2];   ///< LEFT_S's planar and Hercules routines
extern const ShiftFn RIGHT_S_V_H[2];  ///< RIGHT_S's planar and Hercules routines
extern const ShiftFn UP_S_V_H[2];     ///< UP_S's planar and Hercules routines
extern const ShiftFn DN_S_V_H[2];     ///< DN_S's planar and Hercules routines
///@}

/// The region shifts move the content of byte columns x1 to x2 - 1 of cell
/// rows y1 to y2 - 1 and fill the strip they free with `colour`. A negative
/// distance, one wider than the box sideways, an inverted box or one larger
/// than video memory draws nothing.
///
/// LEFT_S moves the content `n` byte columns to the right and fills the
/// left `n` columns.
void LEFT_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
/// Moves the content `n` byte columns to the left and fills the right `n`
/// columns (see LEFT_S for the box and its limits).
void RIGHT_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
/// Moves the content up 16n pixel lines (`n` text lines) and fills the
/// bottom 16n lines (see LEFT_S for the box and its limits).
void UP_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);
/// Moves the content down 16n pixel lines and fills the top 16n lines (see
/// LEFT_S for the box and its limits).
void DN_S(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour);

// --- region save and restore --------------------------------------------------------
// A cell rectangle kept in heap memory,
// plane by plane on the planar adapters, as one bit plane on Hercules.
//
// One overlay: IMAGE_BUF_MALLOC (result 0) -> IMAGE_GET -> draw -> IMAGE_PUT
// (as often as wanted) -> IMAGE_BUF_FREE, always with the same rectangle and
// while the same adapter family is active. The record holds no coordinates.

/// The saved-region record: one buffer per bit plane (Hercules uses the
/// first). Each holds the rectangle's pixel lines top to bottom, x2 - x1
/// bytes per line, nothing between lines.
struct IMAGE_BUF {
  uint8_t* plane[4];  ///< the planes' copies (empty: not allocated)
};

/// Bytes of one plane's copy of byte columns x1 to x2 - 1, cell rows y1 to
/// y2 - 1: (x2 - x1) * 8 * (y2 - y1); 0 when that is not a size one block
/// can have (an empty or inverted rectangle, or one of more than 65,535
/// bytes). IMAGE_GET and IMAGE_PUT of such a rectangle do nothing, and of
/// any other copy exactly IMAGE_SIZE bytes per plane.
u16 IMAGE_SIZE(i16 x1, i16 y1, i16 x2, i16 y2);

/// Allocates the record's buffers for the rectangle from the DOS heap: 0
/// when every buffer was allocated; -1 when the heap could not give them
/// or IMAGE_SIZE is 0, in which case nothing stays allocated and every
/// pointer of the record is empty.
i16 IMAGE_BUF_MALLOC(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
/// Copies the rectangle from video memory into the record's buffers.
void IMAGE_GET(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
/// Copies the record's buffers back to the rectangle, as often as wanted.
void IMAGE_PUT(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
/// Frees the record's buffers; its pointers are left as they were and
/// must not be used again.
void IMAGE_BUF_FREE(IMAGE_BUF* buf);

/// \name Region save and restore members and pairs
///@{
/// The operations above dispatch through these pairs to their planar (_V)
/// and Hercules (_H) members.
using ImageBufMallocFn = i16 (*)(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);  ///< a routine of IMAGE_BUF_MALLOC
using ImageCopyFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);  ///< a routine of IMAGE_GET and IMAGE_PUT
using ImageBufFreeFn = void (*)(IMAGE_BUF* buf);                               ///< a routine of IMAGE_BUF_FREE

i16 IMAGE_BUF_MALLOC_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);  ///< IMAGE_BUF_MALLOC on planar adapters
void IMAGE_GET_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);        ///< IMAGE_GET on planar adapters
void IMAGE_PUT_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);        ///< IMAGE_PUT on planar adapters
void IMAGE_BUF_FREE_V(IMAGE_BUF* buf);                                   ///< IMAGE_BUF_FREE on planar adapters
i16 IMAGE_BUF_MALLOC_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);  ///< IMAGE_BUF_MALLOC on Hercules
void IMAGE_GET_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);        ///< IMAGE_GET on Hercules
void IMAGE_PUT_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);        ///< IMAGE_PUT on Hercules
void IMAGE_BUF_FREE_H(IMAGE_BUF* buf);                                   ///< IMAGE_BUF_FREE on Hercules

extern const ImageBufMallocFn IMAGE_BUF_MALLOC_V_H[2];  ///< IMAGE_BUF_MALLOC's planar and Hercules routines
extern const ImageCopyFn IMAGE_GET_V_H[2];              ///< IMAGE_GET's planar and Hercules routines
extern const ImageCopyFn IMAGE_PUT_V_H[2];              ///< IMAGE_PUT's planar and Hercules routines
extern const ImageBufFreeFn IMAGE_BUF_FREE_V_H[2];      ///< IMAGE_BUF_FREE's planar and Hercules routines
///@}
