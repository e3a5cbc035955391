/*
 * Records each outermost text operation in the transcript while a sink is set: construction sends
 * its line, destruction reports it drawn, and a shared depth count silences nested operations.
 */
#include "hangul/text/detail/text_transcript.h"

#include <string>

#include "hangul/text/text.h"

namespace hgl {
TranscriptState transcript;  // the one instance, with the operations that write it
}  // namespace hgl

TextOperation::TextOperation(const char* name, i16 x, i16 y, i16 colour, const char* text, std::size_t length,
                             TextCoding coding) {
  // The count rises even without a sink, so the destructor's decrement stays balanced.
  if (hgl::transcript.depth++ != 0 || hgl::transcript.sink == nullptr) return;
  std::string line = name;
  line += ' ';
  line += std::to_string(x);
  line += ' ';
  line += std::to_string(y);
  line += ' ';
  line += std::to_string(colour);
  line += ' ';
  line += coding == TextCoding::english ? johab::decode_english_utf8(text, length) : johab::decode_utf8(text, length);
  hgl::transcript.sink->line(line);
}

TextOperation::~TextOperation() {
  // An inner operation takes depth from 2 to 1 and reports nothing.
  if (--hgl::transcript.depth == 0 && hgl::transcript.sink != nullptr) hgl::transcript.sink->drawn();
}
