// The Hangul composition automaton (see automaton.h and docs/automaton.md).
#include "hangul/automaton.h"

#include <cstring>

#include "hangul/automaton_tables.h"
#include "hangul/keys.h"

// Composes key codes into one 16-bit syllable, hanin, and writes it to the edit buffer when the
// next key cannot join it. A key lookup yields a code, which must be in h_code when one of the
// process functions runs. That function either changes a field of hanin or calls complete, which
// stores the syllable at pos, clears hanin and readies the place for the next one. The pair
// lookups take h_code as an unseen second operand, so its value matters at the moment of the call.
i16 mode = 0;
i16 HANMETHOD = 3;
u16 hanin = kEmptySyllable;
i16 h_code = 0;

void SET_HANMODE() { mode = 1; }
void SET_ENGMODE() { mode = 0; }
void SET_HANKBD2BUL() { HANMETHOD = 2; }
void SET_HANKBD3BUL() { HANMETHOD = 3; }

void reset_automaton_state() {
  mode = 0;
  HANMETHOD = 3;
  hanin = kEmptySyllable;
  h_code = 0;
}

namespace {

int initial() { return johab_initial(hanin); }
int medial() { return johab_medial(hanin); }
int final_() { return johab_final(hanin); }
bool has_initial() { return initial() != kFillInitial; }
bool has_medial() { return medial() != kFillMedial; }
bool has_final() { return final_() != kFillFinal; }

// The three parts are five-bit fields: initial in bits 10-14, medial in 5-9, final in 0-4. The
// mask keeps an oversized value out of its neighbours; an initial of 3 is stored as 0x0C00.
void set_initial(int v) { hanin = static_cast<u16>((hanin & ~(31u << 10)) | (v & 31) << 10); }
void set_medial(int v) { hanin = static_cast<u16>((hanin & ~(31u << 5)) | (v & 31) << 5); }
void set_final(int v) { hanin = static_cast<u16>((hanin & ~31u) | (v & 31)); }

i16 text_length(const uint8_t* buf) { return static_cast<i16>(std::strlen(reinterpret_cast<const char*>(buf))); }

}  // namespace

void initCode() { hanin = kEmptySyllable; }

// Bit 15 is masked off because complete_2 sets it for output and it says nothing about the parts.
// The result is 2 when nothing is being composed.
i16 is_complete() { return (hanin & 0x7FFF) == kEmptySyllable ? 2 : 0; }

// --- lookups -----------------------------------------------------------------------------

i16 last_by_first(i16 c) {
  for (const auto& e : first_last)
    if (e.first == c) return e.last;
  return -1;
}

i16 first_by_last(i16 f) {
  for (const auto& e : first_last)
    if (e.last == f) return e.first;
  return -1;
}

// Matches the current final and h_code as an ordered pair. The second member is an initial index,
// not a final one, which is why jong3_process converts its key first.
i16 last2_find() {
  for (const auto& e : last2)
    if (e.a == final_() && e.b == h_code) return e.combined;
  return -1;
}

i16 middle2_find() {
  for (const auto& e : middle2)
    if (e.a == medial() && e.b == h_code) return e.combined;
  return -1;
}

i16 first2_find() {
  for (const auto& e : first2)
    if (e.a == initial() && e.b == h_code) return e.combined;
  return -1;
}

// On a match this also changes hanin: the first part stays as the final and the second is
// returned. On -1 hanin is untouched.
i16 last2_find_mo() {
  for (const auto& e : last2)
    if (e.combined == final_()) {
      set_final(e.a);
      return e.b;
    }
  return -1;
}

i16 middle2_find_mo() {
  for (const auto& e : middle2)
    if (e.combined == medial()) {
      set_medial(e.a);
      return e.b;
    }
  return -1;
}

i16 find3(i16 key, i16 shifted) {
  if (shifted != 0 && shifted != 1) return -1;
  const char* keys = shifted ? key3_t_s : key3_t;
  const uint8_t* codes = shifted ? key3_s : key3;
  for (int i = 0; i < 41; ++i)
    if (static_cast<uint8_t>(keys[i]) == key) return codes[i];
  return -1;
}

// Letter case is ignored and only the shifted argument picks the table, so 'R' and 'r' give the
// same code. Anything but a letter gives 0.
i16 key2_code(i16 key, bool shifted) {
  int letter;
  if (key >= 'A' && key <= 'Z') letter = key - 'A';
  else if (key >= 'a' && key <= 'z') letter = key - 'a';
  else return 0;
  return shifted ? key_shifted[letter] : key_unshifted[letter];
}

// --- emitting ------------------------------------------------------------------------------

void ins_proc(i16 n, uint8_t* buf) {
  int width = n == 1 ? 1 : 2;
  // Runs from the end so that no byte is overwritten before it is moved: with 4 bytes of text, pos
  // 2 and width 2, byte 3 goes to 5, then byte 2 to 4. The terminator is not moved, so the bytes
  // behind the text must already be zero.
  for (int i = text_length(buf) - 1; i >= pos; --i) buf[i + width] = buf[i];
  for (int i = 0; i < width; ++i) buf[pos + i] = ' ';
}

void complete_2(uint8_t* buf) {
  // The high bit marks the first stored byte as the lead of a two-byte character.
  hanin |= 0x8000;
  buf[pos] = static_cast<uint8_t>(hanin >> 8);
  buf[pos + 1] = static_cast<uint8_t>(hanin & 0xFF);
  pos = static_cast<i16>(pos + 2);
  initCode();
}

// Emits, then prepares the two bytes the next syllable goes into: a fresh
// gap in insert mode, or the following bytes in overwrite mode. At the end
// of the field the cursor steps back, so that the next syllable replaces the
// one just emitted.
void complete(uint8_t* buf) {
  complete_2(buf);
  if (ins_flag) {
    // pos already stands past the emitted syllable here, so the gap opens behind it.
    if (text_length(buf) < in_max) ins_proc(2, buf);
    else pos = static_cast<i16>(pos - 2);
  } else if (pos >= in_max - 1) {
    pos = static_cast<i16>(pos - 2);
  }
}

// --- 2-set ---------------------------------------------------------------------------------

void ja_process(uint8_t* buf) {
  const int c = h_code;
  if (!has_initial() && !has_medial()) {
    set_initial(c);
  } else if (!has_medial()) {
    complete(buf);
    set_initial(c);
  } else if (!has_final()) {
    // Also reached by a medial without an initial, so a lone vowel can take a final. A consonant
    // with no final form starts a new syllable instead.
    i16 f = last_by_first(static_cast<i16>(c));
    if (f >= 0) {
      set_final(f);
    } else {
      complete(buf);
      set_initial(c);
    }
  } else {
    i16 f = last2_find();
    if (f >= 0) {
      set_final(f);
    } else {
      complete(buf);
      set_initial(c);
    }
  }
}

void mo_process(uint8_t* buf) {
  // Vowel codes arrive raised by 100; the offset must go before middle2_find compares h_code with
  // the table.
  h_code = static_cast<i16>(h_code - 100);
  const int v = h_code;
  if (has_final()) {
    // The final moves on: the second part of a double final, or the whole
    // simple final, becomes the initial of the next syllable.
    i16 s = last2_find_mo();
    if (s < 0) {
      s = first_by_last(static_cast<i16>(final_()));
      set_final(kFillFinal);
    }
    // The final has to be split or removed before this call, since complete writes hanin as it
    // stands and then clears it. The consonant survives only in s.
    complete(buf);
    set_initial(s >= 0 ? s : kFillInitial);
    set_medial(v);
  } else if (!has_medial()) {
    set_medial(v);
  } else {
    i16 m = middle2_find();
    if (m >= 0) {
      set_medial(m);
    } else {
      complete(buf);
      set_medial(v);
    }
  }
}

// --- 3-set ---------------------------------------------------------------------------------

void ja3_process(uint8_t* buf) {
  const int c = h_code;
  if (!has_initial() && !has_medial() && !has_final()) {
    set_initial(c);
  } else if (has_initial() && !has_medial() && !has_final()) {
    i16 d = first2_find();
    if (d >= 0) {
      set_initial(d);
    } else {
      complete(buf);
      set_initial(c);
    }
  } else {
    complete(buf);
    set_initial(c);
  }
}

void mo3_process(uint8_t* buf) {
  h_code = static_cast<i16>(h_code - 100);
  const int v = h_code;
  // Finals have keys of their own in this layout, so a vowel after a final never pulls it over as
  // mo_process does.
  if (has_final()) {
    complete(buf);
    set_medial(v);
  } else if (!has_medial()) {
    set_medial(v);
  } else {
    i16 m = middle2_find();
    if (m >= 0) {
      set_medial(m);
    } else {
      complete(buf);
      set_medial(v);
    }
  }
}

void jong3_process(uint8_t* buf) {
  h_code = static_cast<i16>(h_code - 200);
  const int f = h_code;
  // An initial with no vowel cannot take a final, so it is emitted and the final stands alone in
  // the next syllable.
  if (has_initial() && !has_medial()) {
    complete(buf);
    set_final(f);
  } else if (!has_final()) {
    set_final(f);
  } else {
    // A double final is looked up with its second part as an initial index.
    h_code = first_by_last(static_cast<i16>(f));
    i16 d = h_code >= 0 ? last2_find() : i16{-1};
    // Restores the final's own index, as h_code only held the initial index for the lookup.
    h_code = static_cast<i16>(f);
    if (d >= 0) {
      set_final(d);
    } else {
      complete(buf);
      set_final(f);
    }
  }
}

// --- Backspace inside a syllable ---------------------------------------------------------

void han_take_back() {
  if (has_final()) {
    if (last2_find_mo() < 0) set_final(kFillFinal);
  } else if (has_medial()) {
    if (middle2_find_mo() < 0) set_medial(kFillMedial);
  } else if (has_initial()) {
    set_initial(kFillInitial);
  }
}
