// The display layer: adapter detection, mode setup, the display state and
// the device-independent drawing operations, each a dispatch through a pair
// {planar routine, Hercules routine} indexed by MODE_FLAG.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// --- display state -------------------------------------------------------------
extern i16 MODE_FLAG;    // 0 planar routines, 1 Hercules routines
extern i16 MODE_MEM;     // BIOS text mode CLOSE_MODE restores
extern i16 X_WIDTH_MAX;  // byte columns
extern i16 Y_HEIGHT_MAX; // cell rows
inline constexpr int kYTableEntries = 102;
extern u16 Y_TABLE[kYTableEntries];  // video-memory offset of pixel line 8r

// The row offset every drawing routine uses: the table's entry for a row it
// has, and for a row outside the table (a caller's fault) the offset the
// mode's rule would give, so that no position ever reads past the table.
inline u16 row_start(int row) {
  if (row >= 0 && row < kYTableEntries) return Y_TABLE[row];
  return static_cast<u16>(row * (MODE_FLAG ? 2 : 8) * X_WIDTH_MAX);
}
extern i16 COLORB;       // background colour
extern i16 COLORT;       // text colour of window output and editors
extern i16 COLORC;       // editor cursor colour (planar)
extern i16 METHOD;       // glyph write operation code
// Text window limits (owned by the window output; mode setup sets them).
extern i16 Wxe, Wye;

// Write operation codes held in METHOD.
inline constexpr i16 kMethodOpaque = -1;
inline constexpr i16 kMethodReplace = 32;  // the initial operation
inline constexpr i16 kMethodXor = 24;
inline constexpr i16 kMethodOr = 16;
inline constexpr i16 kMethodAnd = 8;
inline constexpr i16 kMethodReplace0 = 0;

// Puts every display-state variable back to its value before any mode setup
// (a fresh process).
void reset_display_state();

// --- adapter detection and mode setup ----------------------------------------------
i16 CARD_CHECK();          // 1 VGA, 2 EGA, 3 Hercules (monochrome), -1 none
i16 INIT_MODE(i16 bk);     // 0 graphics mode entered, -1 no supported adapter
i16 BORLAND_MODE();        // adopt a mode another package has set
i16 MODE_VGA(i16 mode);    // 0, or -1 for an unknown code
i16 MODE_HGC(i16 mode);
void CLOSE_MODE();

void IMAGE_OPSW(i16 op);   // -1 .. 4
i16 IMAGE_OPSR();          // the METHOD code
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

inline void BOX_FILL(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) { BOX_FILL_V_H[MODE_FLAG](x1, y1, x2, y2, colour); }
inline void FNT_OUT(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  FNT_OUT_V_H[MODE_FLAG](x, y, glyph, size, colour);
}
inline void VERT_LINE(i16 x, i16 y1, i16 y2, i16 colour) { VERT_LINE_V_H[MODE_FLAG](x, y1, y2, colour); }
inline void HORZ_LINE(i16 x1, i16 y, i16 x2, i16 colour) { HORZ_LINE_V_H[MODE_FLAG](x1, y, x2, colour); }
inline void FONT_XY_SIZE(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap) {
  FONT_XY_SIZE_V_H[MODE_FLAG](x, y, w, h, colour, bitmap);
}

// Frames, region shifts and screen-region save and restore build on the
// operations above.
#include "hangul/frames.h"
#include "hangul/region.h"
