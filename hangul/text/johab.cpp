/*
 * Turns stored text bytes into readable UTF-8. Both decoders stop at a NUL or the limit and send
 * bytes below 80h through append_byte. Higher bytes become code points for append_utf8, taken in
 * pairs by one decoder and singly by the other.
 */
#include "hangul/text/text.h"

namespace johab {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+AC00, for example, gives EA B0 80.
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// Control characters (C0 and DEL) as \xNN, so that a line stays one line of
// plain text.
void append_byte(std::string& out, uint8_t b) {
  // A line feed, for example, comes out as the four characters \x0A.
  if (b < 0x20 || b == 0x7F) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  } else {
    out += static_cast<char>(b);
  }
}

}  // namespace

std::string decode_utf8(const char* text, std::size_t limit) {
  std::string out;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  for (std::size_t k = 0; k < limit && s[k]; ++k) {
    uint8_t c = s[k];
    if (c < 0x80) {
      append_byte(out, c);
      continue;
    }
    // The limit is tested first, so the byte at the limit is never read; a pair cut by it also
    // ends as U+FFFD.
    if (k + 1 >= limit || s[k + 1] == 0) {  // a lead byte without its second byte
      append_utf8(out, kReplacement);
      break;
    }
    uint8_t b = s[++k];
    if (c == kSymbolLead) {
      append_utf8(out, symbol_to_unicode(b));
    } else {
      // One code can give up to three code points, as when an initial and a final have no vowel
      // between them.
      Chars ch = code_to_unicode(static_cast<uint16_t>(c << 8 | b));
      for (int n = 0; n < ch.n; ++n) append_utf8(out, ch.c[n]);
    }
  }
  return out;
}

std::string decode_english_utf8(const char* text, std::size_t limit) {
  std::string out;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  for (std::size_t k = 0; k < limit && s[k]; ++k) {
    if (s[k] < 0x80) append_byte(out, s[k]);
    else append_utf8(out, kEnglishHighUnicode[s[k] - 0x80]);
  }
  return out;
}

}  // namespace johab
