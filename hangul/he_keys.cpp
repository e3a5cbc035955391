#include "hangul/he_keys.h"

#include <cstring>

#include "hangul/automaton.h"
#include "hangul/keys.h"

i16 edit_length(const uint8_t* buf) { return static_cast<i16>(std::strlen(reinterpret_cast<const char*>(buf))); }

LayoutKey layout_key(i16 key, bool shifted) {
  // No layout covers codes outside 0..255, and the text has no single-byte
  // character at 80h or above: such keys do nothing.
  if (key < 0 || key > 255) return {LayoutKey::kIgnore, 0};
  if (HANMETHOD == 2) {
    i16 c = mode == 1 ? key2_code(key, shifted) : i16{0};
    if (c) return {LayoutKey::kJamo, c};
    return {LayoutKey::kCharacter, key};
  }
  if (HANMETHOD == 3) {
    i16 upper = key >= 'a' && key <= 'z' ? static_cast<i16>(key - 'a' + 'A') : key;
    i16 c = find3(upper, shifted ? 1 : 0);
    if (c <= 0 || mode != 1) return {LayoutKey::kCharacter, key};
    if (c >= 31 && c <= 99) return {LayoutKey::kCharacter, c};
    return {LayoutKey::kJamo, c};
  }
  return {LayoutKey::kIgnore, 0};
}

bool jamo_store(uint8_t* buf, i16 code) {
  if (pos >= in_max) return false;
  if (is_complete() && ins_flag) {
    if (edit_length(buf) >= in_max) return false;
    ins_proc(2, buf);
  }
  h_code = code;
  if (HANMETHOD == 2) {
    if (code > 100) mo_process(buf);
    else ja_process(buf);
  } else if (code >= 201) {
    jong3_process(buf);
  } else if (code >= 101) {
    mo3_process(buf);
  } else {
    ja3_process(buf);
  }
  // Overwriting a single byte that stands before a two-byte character would
  // leave that character's second byte alone: it becomes a space.
  if (!ins_flag && buf[pos] < 0x80 && buf[pos + 1] >= 0x80) buf[pos + 2] = ' ';
  hanin |= 0x8000;
  buf[pos] = static_cast<uint8_t>(hanin >> 8);
  buf[pos + 1] = static_cast<uint8_t>(hanin & 0xFF);
  return true;
}
