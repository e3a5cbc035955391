// Johab syllable composition and string output.
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"

using namespace text_detail;

SyllableSets syllable_sets(uint8_t lead, uint8_t second) {
  int i = TABLE[0][(lead & 0x7C) >> 2];
  int v = TABLE[1][(lead & 0x03) << 3 | second >> 5];
  int f = TABLE[2][second & 0x1F];
  int row = f == 0 ? 0 : 1;
  // With neither vowel nor final MIDtable row 1 at vowel 0 gives set 0.
  return {i, v, f, MIDtable[1 + row][v], FSTtable[row][i], MIDtable[0][v]};
}

namespace {

constexpr uint8_t kNoPart[32] = {};  // stands for a missing part: ORing it changes nothing

// The three part glyphs of a syllable in the current Hangul font. A missing
// part (index 0) is never read from the font; choosing the empty glyph
// instead of branching keeps the composition free of unpredictable jumps.
struct SyllableParts {
  const uint8_t *initial, *vowel, *final;
};

// `part`, or the empty glyph where the syllable has no such part (index 0),
// chosen by masks: whether a syllable has a final is as unpredictable as the
// text, and a jump on it would often be mispredicted.
inline const uint8_t* part_or_none(int index, const uint8_t* part) {
  const uintptr_t keep = 0 - static_cast<uintptr_t>(index != 0);
  return reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(part) & keep) |
                                          (reinterpret_cast<uintptr_t>(kNoPart) & ~keep));
}

inline SyllableParts syllable_parts(uint8_t lead, uint8_t second) {
  SyllableSets s = syllable_sets(lead, second);
  const HanFontRecord& f = *hgl::fonts.hfb;
  // Index 0 is a set's first glyph, so each address is inside its table.
  return {part_or_none(s.initial, f.initials + (s.initial_set * kInitialsPerSet + s.initial) * 32),
          part_or_none(s.vowel, f.vowels + (s.vowel_set * kVowelsPerSet + s.vowel) * 32),
          part_or_none(s.final, f.finals + (s.final_set * kFinalsPerSet + s.final) * 32)};
}

}  // namespace

void compose_syllable(uint8_t lead, uint8_t second, uint8_t* glyph) {
  SyllableParts p = syllable_parts(lead, second);
  or3_32(glyph, glyph, p.initial, p.vowel, p.final);
}

void text_detail::build_syllable(uint8_t lead, uint8_t second, uint8_t* glyph) {
  SyllableParts p = syllable_parts(lead, second);
  or3_32(glyph, kNoPart, p.initial, p.vowel, p.final);
}

void text_detail::draw_mixed(i16 x, i16 y, i16 colour, const char* text) {
  // The glyphs go to the display a chunk at a time, as one run each: the
  // English ones straight from the font, the others built into `built`.
  // Whatever a text holds, FNTbuf ends with the glyph of its last two-byte
  // character, as when every glyph was loaded there to be drawn.
  constexpr int kChunk = 64;
  GlyphCell cells[kChunk];
  alignas(16) uint8_t built[kChunk][32];
  const bool drawable = row_drawable(y);
  const uint8_t* s = bytes(text);
  const uint8_t* last = nullptr;
  i16 p = x;
  for (;;) {
    int n = 0, ended = 0;
    while (n < kChunk) {
      const int taken = load_char(s, built[n]);
      if (taken == 0) {
        ended = 1;
        break;
      }
      if (taken == 1) {
        cells[n] = {english_glyph(*s), p, 16};
        p = static_cast<i16>(p + 1);
      } else {
        cells[n] = {built[n], p, 32};
        last = built[n];
        p = static_cast<i16>(p + 2);
      }
      s += taken;
      ++n;
    }
    if (drawable && n > 0) FNT_OUTS(y, cells, n, colour);
    if (last) std::memcpy(hgl::fonts.FNTbuf, last, 32);
    last = nullptr;
    if (ended) return;
  }
}

void HE_OUTS(i16 x, i16 y, i16 colour, const char* text) {
  if (*text == 0) return;
  TextOperation op("HE_OUTS", x, y, colour, text);
  draw_mixed(x, y, colour, text);
}

void ENG_OUT(i16 x, i16 y, i16 colour, i16 character) {
  const char one[2] = {static_cast<char>(character & 0xFF), 0};
  TextOperation op("ENG_OUT", x, y, colour, one, 1, TextCoding::english);
  english_out(x, y, colour, static_cast<unsigned>(character));
}

void ENG_OUTS(i16 x, i16 y, i16 colour, const char* text) {
  if (*text == 0) return;
  TextOperation op("ENG_OUTS", x, y, colour, text, static_cast<std::size_t>(-1), TextCoding::english);
  draw_english(x, y, colour, bytes(text));
}
