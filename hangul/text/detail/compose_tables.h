// The fixed tables of Johab syllable composition.
//
// TABLE maps a 5-bit Johab field to a glyph index of the Hangul font
// (0: nothing to draw); FSTtable chooses the vowel set from the initial,
// MIDtable the final set and the initial set from the vowel. They are part
// of the library, not of a font, and are usable at compile time (the Johab
// literal conversion in johab.h reads them too).
#pragma once

#include <cstdint>

// Row 0 initial codes, row 1 vowel codes, row 2 final codes.
inline constexpr uint8_t TABLE[3][32] = {
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11, 0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 0, 0},
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0, 0},
};

// Vowel set by initial index: row 0 without a final, row 1 with one.
inline constexpr uint8_t FSTtable[2][20] = {
    {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    {0, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3},
};

// By vowel index: row 0 the final set, row 1 the initial set without a
// final, row 2 the initial set with one.
inline constexpr uint8_t MIDtable[3][22] = {
    {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0},
    {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5},
};

// Glyphs per set of the three Hangul part tables.
inline constexpr int kInitialsPerSet = 20;
inline constexpr int kVowelsPerSet = 22;
inline constexpr int kFinalsPerSet = 28;
