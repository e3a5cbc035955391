// Constant data of the Hangul composition automaton: the keyboard layouts
// and the combination tables. Jamo codes in the layout tables:
//   0          no jamo: the key types itself
//   1..30      initial consonant (the value is its Johab initial index)
//   31..99     3-set only: the key types this character instead of itself
//   101..199   vowel (value - 100 is its Johab medial index)
//   201..255   final consonant (value - 200 is its Johab final index)
#pragma once

#include <cstdint>
#include <initializer_list>

// The index of each Johab field that stands for "none".
inline constexpr int kFillInitial = 1;
inline constexpr int kFillMedial = 2;
inline constexpr int kFillFinal = 1;

// --- 2-set layout, indexed by letter A..Z (either case) -------------------------------
//                                          A  B    C   D   E  F  G   H    I    J    K    L    M
inline constexpr uint8_t key_unshifted[26] = {8, 126, 16, 13, 5, 7, 20, 113, 105, 107, 103, 129, 127,
                                              // N  O    P    Q  R  S  T   U    V   W   X   Y    Z
                                              120, 104, 110, 9, 2, 4, 11, 111, 19, 14, 18, 119, 17};
inline constexpr uint8_t key_shifted[26] = {8,   126, 16,  13, 6, 7, 20, 113, 105, 107, 103, 129, 127,
                                            120, 106, 112, 10, 3, 4, 12, 111, 19,  15,  18,  119, 17};

// --- 3-set layout (390) --------------------------------------------------------------------
// Key characters of the unshifted and the shifted layer, position for
// position the same physical keys; letters upper case.
inline constexpr char key3_t[42] = "1234567890QWERTYUIOPASDFGHJKL;'ZXCVBNM,./";
inline constexpr char key3_t_s[42] = "!@#$%^&*()QWERTYUIOPASDFGHJKL:\"ZXCVBNM<>?";
inline constexpr uint8_t key3[41] = {
    229, 222, 219, 119, 126, 105, 112, 128, 120, 17,       // 1 2 3 4 5 6 7 8 9 0
    221, 209, 111, 104, 107, 7,   5,   8,   16,  19,       // Q W E R T Y U I O P
    223, 205, 129, 103, 127, 4,   13,  2,   14,  9,   18,  // A S D F G H J K L ; '
    217, 202, 110, 113, 120, 11,  20,  0,   0,   113,      // Z X C V B N M , . /
};
inline constexpr uint8_t key3_s[41] = {
    224, 0,   0,   0,   0,  0,  0,  0,  0,  0,       // ! @ # $ % ^ & * ( )
    228, 227, 226, 106, 59, 60, 55, 56, 57, 62,      // Q W E R T Y U I O P
    208, 207, 210, 203, 47, 44, 52, 53, 54, 58, 34,  // A S D F G H J K L : "
    225, 220, 211, 216, 33, 48, 49, 50, 51, 0,       // Z X C V B N M < > ?
};

// --- combination tables (searched from the first entry; the first match wins) ----------
struct FirstLast {
  uint8_t first;  // initial index
  uint8_t last;   // final index of the same consonant
};
// Consonants that exist both as initial and as final (ㄸ ㅃ ㅉ have no final).
inline constexpr FirstLast first_last[16] = {
    {2, 2},   {3, 3},   {4, 5},   {5, 8},   {7, 9},   {8, 17},  {9, 19},  {11, 21},
    {12, 22}, {13, 23}, {14, 24}, {16, 25}, {17, 26}, {18, 27}, {19, 28}, {20, 29},
};

struct Combination {
  uint8_t a;         // first part
  uint8_t b;         // second part
  uint8_t combined;  // the two together
};
// Double vowels (medial indices): ㅘ ㅙ ㅚ ㅝ ㅞ ㅟ ㅢ.
inline constexpr Combination middle2[7] = {
    {13, 3, 14}, {13, 4, 15}, {13, 29, 18}, {20, 7, 21}, {20, 10, 22}, {20, 29, 23}, {27, 29, 28},
};
// Double finals: first part a final index, second part an INITIAL index,
// combined a final index: ㄳ ㄵ ㄶ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅄ.
inline constexpr Combination last2[11] = {
    {2, 11, 4},  {5, 14, 6},  {5, 20, 7},  {9, 2, 10},  {9, 8, 11},   {9, 9, 12},
    {9, 11, 13}, {9, 18, 14}, {9, 19, 15}, {9, 20, 16}, {19, 11, 20},
};
// Doubled initials of the 3-set layout (initial indices): ㄲ ㄸ ㅃ ㅆ ㅉ.
inline constexpr Combination first2[5] = {
    {2, 2, 3}, {5, 5, 6}, {9, 9, 10}, {11, 11, 12}, {14, 14, 15},
};

// --- direct-index forms of the tables above, derived at compile time ---------------------
// Same answers as a first-match search of the tables; -1 where none matches.
struct JamoIndex {
  int8_t last_by_first[32];   // initial index -> final index
  int8_t first_by_last[32];   // final index -> initial index
  int8_t last2[32][32];       // (final, initial) -> double final
  int8_t last2_split[32][2];  // double final -> (first final, second initial)
  int8_t middle2[32][32];     // (medial, medial) -> double vowel
  int8_t middle2_split[32][2];
  int8_t first2[32][32];  // (initial, initial) -> doubled initial
  uint8_t key2[2][256];   // key character -> 2-set jamo code (0 none), unshifted / shifted
  int8_t key3[2][256];    // key character -> index into key3 / key3_s, -1 none
};

constexpr JamoIndex make_jamo_index() {
  JamoIndex t{};
  for (auto& v : t.last_by_first) v = -1;
  for (auto& v : t.first_by_last) v = -1;
  for (auto* a : {&t.last2, &t.middle2, &t.first2})
    for (auto& row : *a)
      for (auto& v : row) v = -1;
  for (auto* a : {&t.last2_split, &t.middle2_split})
    for (auto& row : *a) row[0] = row[1] = -1;
  for (auto& row : t.key3)
    for (auto& v : row) v = -1;
  // Later entries never override earlier ones: the first match wins.
  for (const auto& e : first_last) {
    if (t.last_by_first[e.first] < 0) t.last_by_first[e.first] = static_cast<int8_t>(e.last);
    if (t.first_by_last[e.last] < 0) t.first_by_last[e.last] = static_cast<int8_t>(e.first);
  }
  auto fill = [](const auto& table, int8_t(&pair)[32][32], int8_t(*split)[2]) {
    for (const auto& e : table) {
      if (pair[e.a][e.b] < 0) pair[e.a][e.b] = static_cast<int8_t>(e.combined);
      if (split && split[e.combined][0] < 0) {
        split[e.combined][0] = static_cast<int8_t>(e.a);
        split[e.combined][1] = static_cast<int8_t>(e.b);
      }
    }
  };
  fill(last2, t.last2, t.last2_split);
  fill(middle2, t.middle2, t.middle2_split);
  fill(first2, t.first2, nullptr);
  for (int i = 0; i < 26; ++i) {
    for (int shifted = 0; shifted < 2; ++shifted) {
      uint8_t code = (shifted ? key_shifted : key_unshifted)[i];
      t.key2[shifted]['A' + i] = t.key2[shifted]['a' + i] = code;
    }
  }
  for (int i = 40; i >= 0; --i) {
    t.key3[0][static_cast<uint8_t>(key3_t[i])] = static_cast<int8_t>(i);
    t.key3[1][static_cast<uint8_t>(key3_t_s[i])] = static_cast<int8_t>(i);
  }
  return t;
}

inline constexpr JamoIndex jamo_index = make_jamo_index();
