// The graphic-symbol picker: a one-line panel at the bottom of the screen
// with a scrolling strip of the 128 symbols; Enter puts the selected symbol
// (D4h, 80h + number) into the edit buffer at the cursor, Esc leaves it.
#pragma once

#include <cstdint>

#include "hangul/types.h"

extern i16 Gc;  // the selected symbol, 0..127; kept from one opening to the next

void GRAPH_C_V(uint8_t* buf);  // planar adapters
void GRAPH_C_H(uint8_t* buf);  // Hercules
void incre_pos(i16 n);

void reset_picker_state();

// Strip geometry: 34 slots of two columns from column 11.
inline constexpr int kStripSlots = 34;
inline constexpr int kStripColumn = 11;
inline constexpr int kSymbols = 128;
