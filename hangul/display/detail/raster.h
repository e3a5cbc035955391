// The device raster routines: planar members (_V) for VGA and EGA, Hercules
// members (_H). The device-independent operations in display.h dispatch to
// them; the frame, save and text code above calls some directly.
#pragma once

#include <algorithm>
#include <cstdint>

#include "hangul/display/display.h"
#include "hangul/types.h"
#include "platform/machine.h"

// The rule every drawing routine applies once, at its entry, to the extent
// it works out from its arguments: `bytes` per pixel line and `lines` pixel
// lines. A negative one (an inverted extent) or one that covers more than
// the 64 KiB video segment, each line counted at least as wide as the
// screen's, draws nothing. A zero extent is not degenerate: the routine runs
// as usual and draws nothing. Addresses themselves are 16-bit offsets that
// wrap inside the segment, so nothing drawn can land outside video memory.
inline constexpr int64_t kSegmentBytes = 0x10000;
inline bool extent_fits(int bytes, int lines) {
  if (bytes < 0 || lines < 0) return false;
  const int width = std::max({bytes, static_cast<int>(hgl::display.X_WIDTH_MAX), 1});
  return static_cast<int64_t>(lines) * width <= kSegmentBytes;
}

namespace hgl {
// Scratch words shared by the copy, shift and bitmap routines for one call
// (a row width or a shift distance).
struct RasterScratch {
  u16 M = 0;
  u16 N = 0;
};
extern RasterScratch raster;
}  // namespace hgl

// The walk both adapters' image copies share: `lines` pixel lines of
// x2 - x1 bytes from byte column x1 on, the first at `row_offset`, each line
// copied by `copy(offset, line, bytes)` to or from the next stretch of the
// buffer (read or write), `next` giving the following line's offset.
template <class Byte, class NextLine, class CopyLine>
inline void image_walk(i16 x1, i16 x2, int lines, u16 row_offset, Byte* buffer, NextLine next, CopyLine copy) {
  hgl::raster.M = static_cast<u16>(x2 - x1);
  u16 p = static_cast<u16>(row_offset + x1);
  for (int l = 0; l < lines; ++l) {
    copy(p, buffer, hgl::raster.M);
    buffer += hgl::raster.M;
    p = next(p);
  }
}

// --- planar (VGA/EGA) --------------------------------------------------------------
// Pixel line y of the planar layout: line y mod 8 of its cell row, so that
// the line routines find a row past the grid where the row table put it
// (elsewhere the same as y * X_WIDTH_MAX, 16-bit).
inline u16 planar_line_offset(int y) {
  return static_cast<u16>(row_start(y >> 3) + (y & 7) * hgl::display.X_WIDTH_MAX);
}

void BOX_FILL_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour);
void HORZ_LINE_V(i16 x1, i16 y, i16 x2, i16 colour);
void VERT_LINE_V(i16 x, i16 y1, i16 y2, i16 colour);
void FNT_OUT_V(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour);
void FNT_OUTS_V(i16 y, const GlyphCell* cells, int count, i16 colour);
void FONT_XY_SIZE_V(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap);
void IMAGE_R_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane, uint8_t* buffer, u16 row_offset);
void IMAGE_W_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane_mask, const uint8_t* buffer, u16 row_offset);
// The vertical shifts are one routine with a direction, the two walks
// mirroring each other line for line. Up takes the offset of the box's
// first row, down that of the row below its last.
enum class ShiftDirection : uint8_t { kUp, kDown };
void UP_DN_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ShiftDirection direction, u16 row_offset);
inline void UP_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  UP_DN_V(x1, y1, x2, y2, n, colour, ShiftDirection::kUp, row_offset);
}
inline void DN_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  UP_DN_V(x1, y1, x2, y2, n, colour, ShiftDirection::kDown, row_offset);
}
// The shifts across likewise: LEFT_V moves the content right by n byte
// columns (the left n filled), RIGHT_V moves it left (the right n filled).
enum class ColumnShift : uint8_t { kLeft, kRight };
void LEFT_RIGHT_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ColumnShift direction, u16 row_offset);
inline void LEFT_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  LEFT_RIGHT_V(x1, y1, x2, y2, n, colour, ColumnShift::kLeft, row_offset);
}
inline void RIGHT_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  LEFT_RIGHT_V(x1, y1, x2, y2, n, colour, ColumnShift::kRight, row_offset);
}

// --- Hercules ------------------------------------------------------------------------
void BOX_FILL_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour);
void HORZ_LINE_H(i16 x1, i16 y, i16 x2, i16 colour);
void VERT_LINE_H(i16 x, i16 y1, i16 y2, i16 colour);
void FNT_OUT_H(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour);
void FNT_OUTS_H(i16 y, const GlyphCell* cells, int count, i16 colour);
void FONT_XY_SIZE_H(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap);
void IMAGE_R_H(i16 x1, i16 y1, i16 x2, i16 y2, uint8_t* buffer, u16 row_offset);
void IMAGE_W_H(i16 x1, i16 y1, i16 x2, i16 y2, const uint8_t* buffer, u16 row_offset);
// The Hercules shifts take the source's offset too (2n cell rows on); down
// both are those of the rows below.
void UP_DN_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ShiftDirection direction, u16 dst_offset,
             u16 src_offset);
inline void UP_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 dst_offset, u16 src_offset) {
  UP_DN_H(x1, y1, x2, y2, n, colour, ShiftDirection::kUp, dst_offset, src_offset);
}
inline void DN_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 dst_offset, u16 src_offset) {
  UP_DN_H(x1, y1, x2, y2, n, colour, ShiftDirection::kDown, dst_offset, src_offset);
}
void LEFT_RIGHT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ColumnShift direction, u16 row_offset);
inline void LEFT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  LEFT_RIGHT_H(x1, y1, x2, y2, n, colour, ColumnShift::kLeft, row_offset);
}
inline void RIGHT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  LEFT_RIGHT_H(x1, y1, x2, y2, n, colour, ColumnShift::kRight, row_offset);
}

// Hercules pixel lines. The shown page 0 (B000h) holds the grid's lines in
// four interleaved banks of 2000h bytes: line y at bank y mod 4, byte row
// y div 4. Lines below the grid (a layout taller than the screen) continue
// in page 1 (B800h), interleaved the same way, which the card does not show
// while page 0 is displayed. Rows past the grid can therefore be drawn,
// shifted, saved and restored like any other, out of sight, and nothing of
// theirs lands in the shown picture: without page 1 the lines after the last
// byte row of bank 0 would run into bank 1's shown lines.
inline constexpr u16 kHercPage1 = 0x8000;

// Page 1 holds fewer rows than a tall layout may have past the grid (51 of
// 640 x 400, 45 of 720 x 348): the rows after the last one it holds whole
// start again at its top, so whatever is drawn there stays out of sight.
//
// Byte rows of the grid in each bank of page 0.
inline int herc_grid_rows_per_bank() { return 2 * hgl::display.Y_HEIGHT_MAX; }
// Byte rows of page 1's banks in use: two per cell row it holds whole.
inline int herc_page1_rows_per_bank(int bytes_per_line) {
  return bytes_per_line > 0 ? 2 * (0x2000 / (2 * bytes_per_line)) : 1;
}

inline u16 herc_line_offset(int y) {
  int grid_lines = 8 * hgl::display.Y_HEIGHT_MAX;
  if (y < grid_lines) return static_cast<u16>(0x2000 * (y % 4) + hgl::display.X_WIDTH_MAX * (y / 4));
  y -= grid_lines;
  return static_cast<u16>(kHercPage1 + 0x2000 * (y % 4) +
                          hgl::display.X_WIDTH_MAX * ((y / 4) % herc_page1_rows_per_bank(hgl::display.X_WIDTH_MAX)));
}

// Line stepping through the banks: the next line is in the next bank, and
// after bank 3 one byte row further in bank 0. After the grid's last line
// page 0 gives way to the top of page 1, and after the last byte row page 1
// holds whole it starts again at its top.
inline u16 herc_next_line(u16 off, i16 bytes_per_line) {
  uint32_t page = off & kHercPage1;
  uint32_t o = (off & 0x7FFFu) + 0x2000u;
  if (o >= 0x8000u) {
    o = o - 0x8000u + static_cast<uint16_t>(bytes_per_line);
    if (page == 0) {
      uint32_t grid_bytes = static_cast<uint32_t>(herc_grid_rows_per_bank()) * static_cast<uint16_t>(bytes_per_line);
      if (o >= grid_bytes) {
        o -= grid_bytes;
        page = kHercPage1;
      }
    } else {
      uint32_t page_bytes =
          static_cast<uint32_t>(herc_page1_rows_per_bank(bytes_per_line)) * static_cast<uint16_t>(bytes_per_line);
      if (o >= page_bytes) o -= page_bytes;
    }
  }
  return static_cast<u16>(page | o);
}
// The line above `off`, which lies on pixel line `line` of the tall layout.
// The top of page 1 is the first line past the grid, whose line above is the
// grid's last; where rows past what page 1 holds have started again at its
// top, the line above is page 1's last line in use instead.
u16 herc_prev_line(u16 off, i16 bytes_per_line);
inline u16 herc_line_above(u16 off, int line, i16 bytes_per_line) {
  const uint32_t bpl = static_cast<uint16_t>(bytes_per_line);
  if ((off & kHercPage1) && line > 8 * hgl::display.Y_HEIGHT_MAX && (off & 0x7FFFu) < bpl) {
    const uint32_t last_row = static_cast<uint32_t>(herc_page1_rows_per_bank(bytes_per_line) - 1);
    return static_cast<u16>(kHercPage1 | (0x6000u + last_row * bpl + (off & 0x7FFFu)));
  }
  return herc_prev_line(off, bytes_per_line);
}
inline u16 herc_prev_line(u16 off, i16 bytes_per_line) {
  uint32_t page = off & kHercPage1;
  int32_t o = static_cast<int32_t>(off & 0x7FFFu) - 0x2000;
  if (o < 0) {
    o += 0x8000 - static_cast<uint16_t>(bytes_per_line);
    if (o < 0x6000) {  // above the first byte row of the page
      if (page != 0) {
        o += herc_grid_rows_per_bank() * static_cast<uint16_t>(bytes_per_line);
        page = 0;
      } else {
        o &= 0x7FFF;
      }
    }
  }
  return static_cast<u16>(page | static_cast<uint32_t>(o));
}
