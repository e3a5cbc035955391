/// \file
/// The text subsystem's public interface: Johab text and its conversions,
/// the fonts, text output and its variants, the glyph effects, text windows,
/// and the transcript sink.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hangul/text/detail/compose_tables.h"
#include "hangul/types.h"

// Johab <-> Unicode.
//
// The library stores, compares and draws Korean text as Johab: a text string
// is bytes, where 01h-7Fh is one English character, D4h xx a graphic symbol
// (symbol xx - 80h) and any other byte with bit 7 set starts a two-byte Johab
// code 1 iiiii vvvvv fffff. This header converts both ways:
//
//  - johab::code_to_unicode / johab::unicode_to_code for one character;
//  - johab::decode_utf8 for a whole text (the transcript uses it);
//  - the literal suffix _jh, which converts a UTF-8 literal to Johab at
//    compile time, so that the program's Korean texts are written readably:
//
//        HE_OUTS(10, 4, 15, "성격 검사"_jh);
//        constexpr const char* kTitle = "여행을 떠나요 ♣"_jh;
//
//    A character with no Johab or symbol code is a compile error, as is
//    malformed UTF-8. The result is a pointer to a NUL-terminated static
//    array; johab::literal<"…">() gives the array itself (sizeof-able).
//
// Characters and codes:
//  - a syllable 가-힣 (U+AC00-U+D7A3) <-> its Johab code;
//  - a compatibility jamo (U+3131-U+3163) <-> the lone initial (for
//    consonants that can begin a syllable), lone vowel or lone final
//    (ㄳ ㄵ ㄶ ㄺ-ㅀ ㅄ) with fill codes elsewhere; a lone final ㄱ is shown
//    as ㄱ too, so it comes back as the lone initial;
//  - the Hangul filler U+3164 <-> the full-width blank 8441h (U+3000,
//    the ideographic space, is accepted as its spelling in literals);
//  - other part combinations (no vowel, or a vowel and final without an
//    initial) <-> a conjoining-jamo sequence with the Unicode fillers
//    U+115F/U+1160, e.g. ㄱ+ㄹ without vowel <-> U+1100 U+1160 U+11AF;
//  - a symbol code <-> the character the symbol font shows (kSymbolUnicode);
//  - a byte 01h-7Fh <-> the ASCII character.

/// Johab text: its codes, their fields, and the conversions to and from
/// Unicode and UTF-8.
namespace johab {

inline constexpr uint8_t kSymbolLead = 0xD4;      ///< the first byte of a symbol code
inline constexpr uint16_t kBlank = 0x8441;        ///< the full-width blank: all three fields filled
inline constexpr char32_t kReplacement = 0xFFFD;  ///< what a code that names nothing decodes to

namespace detail {

// The PC character set's B0h-FEh, which both the symbol font (as its
// codes 48-126) and the English font (as its bytes B0h-FEh) show: shading,
// box-drawing, block, Greek and mathematical characters.
inline constexpr char32_t kPcB0ToFE[79] = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0,          //
};

// A table of 128 characters: `head` for its first 48 entries, then the PC
// character set's B0h-FEh, then `last`.
constexpr std::array<char32_t, 128> with_pc_b0_to_fe(const char32_t (&head)[48], char32_t last) {
  std::array<char32_t, 128> table{};
  for (std::size_t k = 0; k < 48; ++k) table[k] = head[k];
  for (std::size_t k = 0; k < 79; ++k) table[48 + k] = kPcB0ToFE[k];
  table[127] = last;
  return table;
}

// The symbol font's own first 48 characters.
inline constexpr char32_t kSymbolHead[48] = {
    // 0-31: PC pictographs
    0, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,       //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 32-47: small pictures ★☆◎◇◈▣◐◑☎☏☜☞♨♡♤♧
    0x2605, 0x2606, 0x25CE, 0x25C7, 0x25C8, 0x25A3, 0x25D0, 0x25D1,  //
    0x260E, 0x260F, 0x261C, 0x261E, 0x2668, 0x2661, 0x2664, 0x2667,  //
};

// The English font's bytes 80h-AFh: the PC character set's accented
// letters and signs.
inline constexpr char32_t kEnglishHead[48] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
};

}  // namespace detail

/// What symbol n (code D4h, 80h + n) of the built-in symbol font shows; 0 for
/// a glyph with no Unicode counterpart. 0-31 the PC pictographs, 32-47 small
/// pictures, 48-126 the PC character set's B0h-FEh.
inline constexpr std::array<char32_t, 128> kSymbolUnicode = detail::with_pc_b0_to_fe(detail::kSymbolHead, 0);

/// What byte 80h-FFh of the English font shows: the PC character set, its
/// FFh a no-break space.
inline constexpr std::array<char32_t, 128> kEnglishHighUnicode = detail::with_pc_b0_to_fe(detail::kEnglishHead, 0x00A0);

// --- the three fields ---------------------------------------------------------------

/// \name The 5-bit field of each glyph index (index 0 is the fill code)
///@{
/// The initials' fields.
inline constexpr uint8_t kInitialCode[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
/// The vowels' fields.
inline constexpr uint8_t kVowelCode[22] = {2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14,
                                           15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
/// The finals' fields.
inline constexpr uint8_t kFinalCode[28] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                           15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
///@}

/// Glyph indices of a Johab code: initial 1-19, vowel 1-21, final 1-27, each
/// 0 when the field is its fill code. `valid` is false when a field is
/// neither a letter nor its fill code.
struct Parts {
  int initial = 0;     ///< 1-19, or 0 for the fill code
  int vowel = 0;       ///< 1-21, or 0 for the fill code
  int final = 0;       ///< 1-27, or 0 for the fill code
  bool valid = false;  ///< every field a letter or its fill code, and bit 15 set
};

/// The glyph indices of a two-byte code (any 16-bit value).
constexpr Parts split(uint16_t code) {
  int ic = (code >> 10) & 31, vc = (code >> 5) & 31, fc = code & 31;
  Parts p{TABLE[0][ic], TABLE[1][vc], TABLE[2][fc], false};
  p.valid = (code & 0x8000) && (p.initial || ic == 1) && (p.vowel || vc == 2) && (p.final || fc == 1);
  return p;
}

/// The Johab code of glyph indices initial 0-19, vowel 0-21, final 0-27 (0:
/// the fill code); indices outside those ranges are the caller's error.
constexpr uint16_t join(int initial, int vowel, int final) {
  return static_cast<uint16_t>(0x8000 | kInitialCode[initial] << 10 | kVowelCode[vowel] << 5 | kFinalCode[final]);
}

// --- one character ------------------------------------------------------------------

/// \name Compatibility jamo U+3131 + n for each initial and final index
///@{
/// The initials' compatibility jamo.
inline constexpr uint8_t kInitialCompat[20] = {0,    0x00, 0x01, 0x03, 0x06, 0x07, 0x08, 0x10, 0x11, 0x12,
                                               0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D};
/// The finals' compatibility jamo.
inline constexpr uint8_t kFinalCompat[28] = {0,    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09,
                                             0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x13, 0x14,
                                             0x15, 0x16, 0x17, 0x19, 0x1A, 0x1B, 0x1C, 0x1D};
///@}
inline constexpr char32_t kCompatFirst = 0x3131;       ///< ㄱ, the first compatibility jamo
inline constexpr char32_t kCompatVowelFirst = 0x314F;  ///< ㅏ, the first compatibility vowel
inline constexpr char32_t kHangulFiller = 0x3164;      ///< the Hangul filler

/// Up to three code points for one two-byte code.
struct Chars {
  char32_t c[3] = {0, 0, 0};  ///< the code points
  int n = 0;                  ///< how many of them there are
};

/// The Unicode spelling of a Johab code; U+FFFD when a field names nothing.
constexpr Chars code_to_unicode(uint16_t code) {
  Parts p = split(code);
  Chars r;
  if (!p.valid) {
    r.c[r.n++] = kReplacement;
  } else if (p.initial && p.vowel) {
    r.c[r.n++] = 0xAC00 + ((p.initial - 1) * 21 + (p.vowel - 1)) * 28 + p.final;
  } else if (!p.vowel && !p.final) {
    r.c[r.n++] = p.initial ? kCompatFirst + kInitialCompat[p.initial] : kHangulFiller;
  } else if (!p.initial && !p.final) {
    r.c[r.n++] = kCompatVowelFirst + p.vowel - 1;
  } else if (!p.initial && !p.vowel) {
    r.c[r.n++] = kCompatFirst + kFinalCompat[p.final];
  } else {
    r.c[r.n++] = p.initial ? 0x1100 + p.initial - 1 : 0x115F;
    r.c[r.n++] = p.vowel ? 0x1161 + p.vowel - 1 : 0x1160;
    if (p.final) r.c[r.n++] = 0x11A7 + p.final;
  }
  return r;
}

/// The character a symbol code shows; U+FFFD for a second byte below 80h or a
/// glyph without a Unicode counterpart.
constexpr char32_t symbol_to_unicode(uint8_t second) {
  if (second < 0x80 || kSymbolUnicode[second - 0x80] == 0) return kReplacement;
  return kSymbolUnicode[second - 0x80];
}

/// The two-byte code (Johab or symbol) for one character, or 0 when it has
/// none. Conjoining-jamo sequences are handled by the text conversion.
constexpr uint16_t unicode_to_code(char32_t c) {
  if (c >= 0xAC00 && c <= 0xD7A3) {
    unsigned s = c - 0xAC00;
    return join(static_cast<int>(s / 588 + 1), static_cast<int>(s / 28 % 21 + 1), static_cast<int>(s % 28));
  }
  if (c == kHangulFiller || c == 0x3000) return kBlank;
  if (c >= kCompatVowelFirst && c <= 0x3163) return join(0, static_cast<int>(c - kCompatVowelFirst + 1), 0);
  if (c >= kCompatFirst && c < kCompatVowelFirst) {
    for (int i = 1; i < 20; ++i)
      if (kCompatFirst + kInitialCompat[i] == c) return join(i, 0, 0);
    for (int f = 1; f < 28; ++f)
      if (kCompatFirst + kFinalCompat[f] == c) return join(0, 0, f);
    return 0;  // every consonant is an initial or a final: not reached
  }
  if (c != 0 && c != kReplacement)
    for (int n = 0; n < 128; ++n)
      if (kSymbolUnicode[n] == c) return static_cast<uint16_t>(kSymbolLead << 8 | (0x80 + n));
  return 0;
}

// --- UTF-8 ----------------------------------------------------------------------------

/// Reads one code point at s[i] (i below s.size()), advancing i past it; -1
/// for malformed UTF-8 (an overlong form, a surrogate, past U+10FFFF or cut
/// short), leaving i where it was.
constexpr long utf8_next(std::string_view s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned c = b(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return -1;
  long cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned t = b(i + k);
    if ((t >> 6) != 2) return -1;
    cp = cp << 6 | (t & 0x3F);
  }
  constexpr long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += len;
  return cp;
}

/// Converts UTF-8 to a Johab text, writing at most `cap` bytes to `out` when
/// it is not null; returns the byte count, or -1 when the text holds a
/// character without a code (or a NUL, or malformed UTF-8).
constexpr long encode_utf8(std::string_view s, char* out = nullptr, std::size_t cap = 0) {
  std::size_t i = 0, n = 0;
  auto put = [&](unsigned v) {
    if (out && n < cap) out[n] = static_cast<char>(v);
    ++n;
  };
  while (i < s.size()) {
    long c = utf8_next(s, i);
    if (c <= 0) return -1;
    if (c < 0x80) {
      put(static_cast<unsigned>(c));
      continue;
    }
    uint16_t code = 0;
    if ((c >= 0x1100 && c <= 0x1112) || c == 0x115F) {
      // Conjoining sequence: initial (or filler), vowel (or filler), final?
      int ini = c == 0x115F ? 0 : static_cast<int>(c - 0x1100 + 1);
      if (i >= s.size()) return -1;
      long v = utf8_next(s, i);
      if (!((v >= 0x1161 && v <= 0x1175) || v == 0x1160)) return -1;
      int vow = v == 0x1160 ? 0 : static_cast<int>(v - 0x1161 + 1);
      int fin = 0;
      std::size_t j = i;
      if (j < s.size()) {
        long t = utf8_next(s, j);
        if (t >= 0x11A8 && t <= 0x11C2) {
          fin = static_cast<int>(t - 0x11A7);
          i = j;
        }
      }
      code = join(ini, vow, fin);
    } else {
      code = unicode_to_code(static_cast<char32_t>(c));
    }
    if (code == 0) return -1;
    put(code >> 8);
    put(code & 0xFF);
  }
  return static_cast<long>(n);
}

/// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char text[N] = {};  ///< the literal's bytes and its NUL
  /// Takes the literal's bytes.
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t k = 0; k < N; ++k) text[k] = s[k];
  }
  /// The literal without its NUL.
  constexpr std::string_view view() const { return {text, N - 1}; }
};

/// The Johab size of a UTF-8 text at compile time; a character without a
/// code stops the compilation.
consteval std::size_t encoded_size(std::string_view s) {
  long n = encode_utf8(s);
  if (n < 0) throw "this text holds a character that has no Johab or symbol code";
  return static_cast<std::size_t>(n);
}

/// The Johab bytes of a literal, NUL-terminated.
template <Utf8Literal S>
consteval auto literal() {
  std::array<char, encoded_size(S.view()) + 1> a{};
  encode_utf8(S.view(), a.data(), a.size() - 1);
  return a;
}

/// The Johab bytes of a literal, one static array for each literal.
template <Utf8Literal S>
inline constexpr auto kLiteral = literal<S>();

/// Decodes a NUL-terminated Johab text to UTF-8 for reading: English bytes
/// 20h-7Fh as themselves, other bytes below 20h as \\xNN, two-byte codes as
/// described above (U+FFFD where nothing fits). A lead byte directly before
/// the terminating NUL gives U+FFFD. At most `limit` bytes are read.
std::string decode_utf8(const char* text, std::size_t limit = static_cast<std::size_t>(-1));
/// The same for a text of English glyphs only (the ENG_ operations): bytes
/// 80h-FFh as the PC characters the English font shows.
std::string decode_english_utf8(const char* text, std::size_t limit = static_cast<std::size_t>(-1));
/// Appends one code point (at most U+10FFFF) as UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace johab

/// "…"_jh: the Johab text of a UTF-8 literal, converted at compile time (a
/// character without a code does not compile).
template <johab::Utf8Literal S>
constexpr const char* operator""_jh() {
  return johab::kLiteral<S>.data();
}

// The transcript: one line per text operation that draws, for headless runs
// and tests. Nothing is recorded unless a front end installs a sink.

/// Where the transcript's lines go: a front end's file, a test's list.
class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  /// One line, `NAME x y colour text`, without the line end.
  virtual void line(std::string_view text) = 0;
  /// The operation of the latest line has drawn its text (and returned).
  virtual void drawn() {}
};

namespace hgl {
/// The installed sink (none: nothing recorded) and the text operations in
/// progress (only the outermost one writes a line).
struct TranscriptState {
  TranscriptSink* sink = nullptr;  ///< where lines go; none: nothing is recorded
  int depth = 0;                   ///< text operations in progress
};
/// The transcript of the running program.
extern TranscriptState transcript;
}  // namespace hgl

// Text rendering: the font store, Johab syllable composition and string
// output, the formatted / background / fixed-width / enlarged variants, and
// the glyph effects.
//
// A text is a NUL-terminated byte string: 01h-7Fh one English glyph (one
// byte column), D4h xx the graphic symbol xx - 80h, any other byte with
// bit 7 set and the byte after it a Johab syllable (both two columns wide).
// Positions are byte columns and cell rows; every glyph is 16 lines tall.
// Write Korean literals with the _jh suffix of hangul/johab.h.

// --- font records ---------------------------------------------------------------------
// The library reads the tables through the current record and never copies
// either; an installed font stays the caller's.
/// A Hangul part font: the glyphs of the initials, vowels and finals in
/// their sets.
struct HanFontRecord {
  const uint8_t* initials;  ///< 8 sets of 20 glyphs of 32 bytes
  const uint8_t* vowels;    ///< 4 sets of 22
  const uint8_t* finals;    ///< 4 sets of 28
};
/// An English font.
struct EngFontRecord {
  const uint8_t* glyphs;  ///< 256 glyphs of 16 bytes
};
/// A symbol font.
struct SymbolFontRecord {
  const uint8_t* glyphs;  ///< 128 glyphs of 32 bytes
};

extern const HanFontRecord r_han;   ///< the built-in Hangul part font
extern const EngFontRecord r_eng;   ///< the built-in English font
extern const SymbolFontRecord i_g;  ///< the built-in symbol font

namespace hgl {
/// The current fonts (the built-in ones at process start) and the
/// composition buffer, where each syllable or symbol is assembled.
struct FontState {
  const HanFontRecord* hfb = &r_han;    ///< the Hangul part font
  const EngFontRecord* efb = &r_eng;    ///< the English font
  const SymbolFontRecord* hgfb = &i_g;  ///< the symbol font
  uint8_t FNTbuf[32] = {};              ///< the composition buffer
};
/// The fonts of the running program.
extern FontState fonts;
}  // namespace hgl

/// Makes `font` the Hangul part font; null names the built-in one, r_han.
/// The library reads it in place, so it must stay valid while it is
/// installed.
void HFONT_SET(const HanFontRecord* font);
/// Makes `font` the English font (null: the built-in r_eng), read in place
/// as HFONT_SET's.
void EFONT_SET(const EngFontRecord* font);
/// Makes `font` the symbol font (null: the built-in i_g), read in place as
/// HFONT_SET's.
void GFONT_SET(const SymbolFontRecord* font);

// --- glyph buffer operations ------------------------------------------------------------
/// Sets `count` bytes of `buffer` to the low byte of `value`; nothing for a
/// count of 0 or less.
void BUF_SET(uint8_t* buffer, i16 value, i16 count);
/// Copies `count` bytes from `source` to `destination` (nothing for a count
/// of 0 or less).
void COPY_BUF(uint8_t* destination, const uint8_t* source, i16 count);
/// ORs the 32 bytes of `source` into the 32 bytes of `destination`.
void IMAGE_OR(uint8_t* destination, const uint8_t* source);

// --- composition --------------------------------------------------------------------------
/// The glyph sets a Johab code is composed from, and its glyph indices
/// (0: no such part).
struct SyllableSets {
  int initial;      ///< the initial's glyph index, 0-19
  int vowel;        ///< the vowel's glyph index, 0-21
  int final;        ///< the final's glyph index, 0-27
  int initial_set;  ///< the initial's set, 0-7
  int vowel_set;    ///< the vowel's set, 0-3
  int final_set;    ///< the final's set, 0-3
};
/// The sets and glyph indices of the two-byte code (lead, second); fields
/// that name no letter give index 0.
SyllableSets syllable_sets(uint8_t lead, uint8_t second);
/// ORs the parts of the syllable (lead, second) into `glyph` (32 bytes) from
/// the current Hangul font.
void compose_syllable(uint8_t lead, uint8_t second, uint8_t* glyph);

// --- string output --------------------------------------------------------------------------
/// Draws a mixed text (English bytes, symbols, Johab syllables) from byte
/// column `x` on cell row `y` in `colour` with the METHOD operation, an
/// English glyph one column wide and the others two. Text at a row outside
/// the row table is not drawn; a lead byte just before the NUL ends it.
void HE_OUTS(i16 x, i16 y, i16 colour, const char* text);
/// Draws English glyph `character` (its low byte, 0-255) at byte column
/// `x`, cell row `y`, as HE_OUTS draws.
void ENG_OUT(i16 x, i16 y, i16 colour, i16 character);
/// Draws every byte of `text` as an English glyph, as HE_OUTS draws.
void ENG_OUTS(i16 x, i16 y, i16 colour, const char* text);

// --- formatted, background, fixed-width and enlarged text ----------------------------------
/// HE_OUTS drawn opaque on `background` (0..15); METHOD and COLORB are as
/// they were after.
void HE_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text);
/// ENG_OUTS drawn opaque on `background`, as HE_OUTS_BK.
void ENG_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text);
/// Formats with printf's rules and draws the result opaque on COLORB, as
/// HE_OUTS. Output past kHeOutsFBuffer - 1 bytes is cut at a character
/// boundary; returns the bytes drawn, 0 for a formatting error (nothing
/// drawn).
#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
i16 HE_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...);
/// ENG_OUTS of printf-formatted text, opaque, cut at kEngOutsFBuffer - 1
/// bytes; returns the bytes drawn, 0 for a formatting error.
#if defined(__GNUC__)
__attribute__((format(printf, 4, 5)))
#endif
i16 ENG_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...);
inline constexpr int kHeOutsFBuffer = 256;   ///< HE_OUTS_F's buffer, with the NUL
inline constexpr int kEngOutsFBuffer = 140;  ///< ENG_OUTS_F's buffer, with the NUL
/// Draws `text` opaque in a field of `width` byte columns: the characters
/// that fit whole, then blanks to the field's end. A width of 0 or less
/// draws nothing.
void HE_OUTS_LEN(i16 x, i16 y, i16 colour, i16 width, const char* text);
/// ENG_OUTS in a field of `width` columns, as HE_OUTS_LEN.
void ENG_OUTS_LEN(i16 x, i16 y, i16 colour, i16 width, const char* text);
/// Draws `text` enlarged `x_scale` times across and `y_scale` times down
/// (whole factors), each glyph through a scratch bitmap from the DOS heap.
/// Returns 0, or -1 when a scratch bitmap cannot be had (the heap, or
/// scales whose glyphs exceed 32767 pixels), the glyphs drawn so far left.
i16 HE_OUTS_SIZE_XY(i16 x, i16 y, i16 x_scale, i16 y_scale, i16 colour, const char* text);
/// Scales a bitmap of `source_height` lines of source_width / 8 bytes to
/// `target_width` x `target_height` pixels and draws it at byte column `x`,
/// cell row `y` with FONT_XY_SIZE. Returns 0, or -1 without drawing for a
/// negative size or when the heap has no room for the scratch bitmap.
i16 f_size(i16 x, i16 y, i16 colour, const uint8_t* source, i16 target_width, i16 target_height, i16 source_width,
           i16 source_height);
namespace hgl {
/// Enlarged text's state.
struct SizedText {
  uint8_t* image = nullptr;  ///< f_size's scratch bitmap while it draws
};
/// Enlarged text's state in the running program.
extern SizedText sized_text;
}  // namespace hgl

// --- glyph effects ----------------------------------------------------------------------------
/// \name Glyph effects
/// Each changes a glyph in place: `size` 32 is a 16 x 16 glyph (two bytes
/// a line), any other size that many lines of one byte (16: 8 x 16).
///@{
void IMAGE_DIM(uint8_t* glyph, i16 size);  ///< ANDs a half-tone pattern in (a dim glyph)
void IMAGE_SHA(uint8_t* glyph, i16 size);  ///< ORs a half-tone pattern in (a shaded cell)
/// Leaves the outline of the shape; sizes 16 and 32 and up (its first 32
/// bytes), any other size left as it is.
void IMAGE_OUL(uint8_t* glyph, i16 size);
/// Gives the shape a relief edge; sizes as IMAGE_OUL's.
void IMAGE_THR(uint8_t* glyph, i16 size);
void IMAGE_BOL(uint8_t* glyph, i16 size);  ///< thickens every stroke one pixel to the right
/// Lights the last line (both bytes of it for size 32); nothing for a size
/// of 0 or less.
void IMAGE_UND(uint8_t* glyph, i16 size);
///@}
/// \name HE_OUTS_ATTR's attributes, ORed together
///@{
inline constexpr u16 kAttrDim = 0x01;        ///< IMAGE_DIM
inline constexpr u16 kAttrShade = 0x02;      ///< IMAGE_SHA
inline constexpr u16 kAttrOutline = 0x04;    ///< IMAGE_OUL
inline constexpr u16 kAttrRelief = 0x08;     ///< IMAGE_THR
inline constexpr u16 kAttrBold = 0x10;       ///< IMAGE_BOL
inline constexpr u16 kAttrUnderline = 0x20;  ///< IMAGE_UND
///@}
/// HE_OUTS with the glyph effects `attributes` names (kAttr bits; others
/// are ignored), applied to each glyph in the order outline, relief,
/// underline, bold, dim, shade.
void HE_OUTS_ATTR(i16 x, i16 y, i16 attributes, i16 colour, const char* text);

// Text windows: one rectangle of the screen with a text cursor, written to
// like a terminal. Output advances the cursor, honours line feed and tab,
// wraps lazily at the right edge and, past the bottom edge, scrolls the
// window up one text line (UP_S) and clears the freed line in COLORB.
// Text-window output always draws opaque, in COLORT on COLORB. The window
// and its cursor are hgl::text_window (display.h).

/// Makes byte columns left to right - 1 of cell rows top to bottom - 1 the
/// text window and puts the cursor at its top left. An inverted window is
/// kept; output to it draws nothing.
void SET_WINDOW(i16 left, i16 top, i16 right, i16 bottom);
/// Puts the cursor at byte column `column` of the window; a column beyond
/// the right edge is ignored, one exactly on the edge is taken.
void SET_WINDOW_X(i16 column);
/// Puts the cursor on text line `line` of the window; a line beyond the
/// bottom edge is ignored, one exactly on the edge is taken.
void SET_WINDOW_Y(i16 line);
/// The cursor's byte column within the window.
i16 GET_WINDOW_X();
/// The cursor's text line within the window, from the top.
i16 GET_WINDOW_Y();

/// Writes a mixed text (English, Hangul and symbols) at the cursor, as a
/// terminal would. An inverted window gets nothing, and the cursor stays.
void WHE_OUTS(const char* text);
/// Writes every byte of `text` as an English glyph at the cursor, as
/// WHE_OUTS writes.
void WENG_OUTS(const char* text);

/// The buffer of the formatted window output, with the NUL.
inline constexpr int kTextWindowFormatBuffer = 256;
/// WHE_OUTS of printf-formatted text; output past kTextWindowFormatBuffer
/// - 1 bytes is cut at a character boundary. Returns the bytes written
/// (none to an inverted window).
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
i16 WHE_OUTS_F(const char* format, ...);
/// WENG_OUTS of printf-formatted text, cut as WHE_OUTS_F's; returns the
/// bytes written.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
i16 WENG_OUTS_F(const char* format, ...);
