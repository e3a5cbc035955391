// Text windows: one rectangle of the screen with a text cursor, written to
// like a terminal. Output advances the cursor, honours line feed and tab,
// wraps lazily at the right edge and, past the bottom edge, scrolls the
// window up one text line (UP_S) and clears the freed line in COLORB.
// Window output always draws opaque, in COLORT on COLORB.
#pragma once

#include "hangul/types.h"

// The window (columns Wxs .. Wxe - 1, cell rows Wys .. Wye - 1; Wxe and Wye
// live with the display state, which mode setup sets) and the cursor, in
// absolute byte columns and cell rows. Wy is the top row of the text line
// where the next glyph goes.
extern i16 Wxs, Wys;
extern i16 Wx, Wy;

void SET_WINDOW(i16 left, i16 top, i16 right, i16 bottom);
// Cursor column / text line within the window; a request beyond the right
// or bottom edge is ignored, one exactly on the edge is taken.
void SET_WINDOW_X(i16 column);
void SET_WINDOW_Y(i16 line);
i16 GET_WINDOW_X();
i16 GET_WINDOW_Y();  // text lines from the top

void WHE_OUTS(const char* text);   // mixed English, Hangul and symbols
void WENG_OUTS(const char* text);  // every byte an English glyph

// Output to an inverted window (right edge left of the left one, or bottom
// above top) draws nothing.
//
// Formatted window output through a 256-byte buffer; longer output is cut
// at the buffer's end (mixed text at a character boundary). Return the
// bytes written (none to an inverted window).
inline constexpr int kWindowFormatBuffer = 256;
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
i16 WHE_OUTS_F(const char* format, ...);
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
i16 WENG_OUTS_F(const char* format, ...);

// The window and cursor as at process start (the whole screen once mode
// setup has set its right and bottom edges; the cursor at the top left).
void reset_window_state();
