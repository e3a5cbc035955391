#include "hangul/text/detail/text_transcript.h"

#include <string>

#include "hangul/text/text.h"

namespace {
int depth = 0;  // text operations in progress
}

TextOperation::TextOperation(const char* name, i16 x, i16 y, i16 colour, const char* text, std::size_t length,
                             TextCoding coding) {
  if (depth++ != 0 || g_transcript == nullptr) return;
  std::string line = name;
  line += ' ';
  line += std::to_string(x);
  line += ' ';
  line += std::to_string(y);
  line += ' ';
  line += std::to_string(colour);
  line += ' ';
  line += coding == TextCoding::english ? johab::decode_english_utf8(text, length) : johab::decode_utf8(text, length);
  g_transcript->line(line);
}

TextOperation::~TextOperation() { --depth; }

void reset_text_transcript() { depth = 0; }
