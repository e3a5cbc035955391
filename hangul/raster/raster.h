// The device raster routines: planar members (_V) for VGA and EGA, Hercules
// members (_H). The device-independent operations in display.h dispatch to
// them; the frame, save and text code above calls some directly.
#pragma once

#include <cstdint>

#include "hangul/types.h"
#include "platform/machine.h"

// Scratch words shared by the copy, shift and bitmap routines for one call
// (a row width or a shift distance).
extern u16 M;
extern u16 N;

// --- planar (VGA/EGA) --------------------------------------------------------------
void BOX_FILL_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour);
void HORZ_LINE_V(i16 x1, i16 y, i16 x2, i16 colour);
void VERT_LINE_V(i16 x, i16 y1, i16 y2, i16 colour);
void FNT_OUT_V(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour);
void FONT_XY_SIZE_V(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap);
void IMAGE_R_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane, uint8_t* buffer, u16 row_offset);
void IMAGE_W_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane_mask, const uint8_t* buffer, u16 row_offset);
void UP_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset);
void DN_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset);
void LEFT_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset);
void RIGHT_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset);

// --- Hercules ------------------------------------------------------------------------
void BOX_FILL_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour);
void HORZ_LINE_H(i16 x1, i16 y, i16 x2, i16 colour);
void VERT_LINE_H(i16 x, i16 y1, i16 y2, i16 colour);
void FNT_OUT_H(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour);
void FONT_XY_SIZE_H(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap);
void IMAGE_R_H(i16 x1, i16 y1, i16 x2, i16 y2, uint8_t* buffer, u16 row_offset);
void IMAGE_W_H(i16 x1, i16 y1, i16 x2, i16 y2, const uint8_t* buffer, u16 row_offset);
void UP_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 dst_offset, u16 src_offset);
void DN_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 dst_offset, u16 src_offset);
void LEFT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset);
void RIGHT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset);

// Hercules line stepping through the four interleaved banks.
inline u16 herc_next_line(u16 off, i16 bytes_per_line) {
  uint32_t o = off + 0x2000u;
  if (o >= 0x8000u) o = o - 0x8000u + static_cast<uint16_t>(bytes_per_line);
  return static_cast<u16>(o);
}
inline u16 herc_prev_line(u16 off, i16 bytes_per_line) {
  u16 o = static_cast<u16>(off - 0x2000u);
  if (o >= 0x8000u) o = static_cast<u16>(o + 0x8000u - static_cast<uint16_t>(bytes_per_line));
  return o;
}
