// Framed boxes, their opening animation, and the four region shifts.
//
// BOX_S draws a filled box with a double frame in one of four styles;
// SCROLL_BOX grows such a box from its centre, an edge or a corner, one
// complete BOX_S per step. LEFT_S, RIGHT_S, UP_S and DN_S shift the content
// of a cell rectangle by byte columns or text lines and fill the freed strip.
// The shifts dispatch through their pairs to thin members that add the
// video-memory row offsets the raster routines take.
#pragma once

#include <cstdint>

#include "hangul/types.h"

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
// LEFT_S moves the content n byte columns to the right and fills the left n
// columns; RIGHT_S moves it n columns to the left and fills the right n
// columns; UP_S moves it up 16n pixel lines and fills the bottom 16n lines;
// DN_S moves it down and fills the top.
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
