// Transcript lines of the text operations: `NAME x y colour text`, the text
// decoded to UTF-8. Only the outermost text operation writes a line, so an
// operation built on others (HE_OUTS_BK on HE_OUTS, a window operation on
// HE_OUTS) is recorded once, under its own name.
#pragma once

#include <cstddef>

#include "hangul/types.h"

enum class TextCoding {
  mixed,    // English bytes, symbol codes and Johab (the HE_ and W operations)
  english,  // every byte an English glyph (the ENG_ operations)
};

// Marks a text operation that draws, for its lifetime. Construct it on entry
// of every public text operation that is about to draw something; it writes
// the line when it is the outermost one and a transcript is installed.
// `length` limits the bytes of `text` recorded (the part that is drawn).
class TextOperation {
 public:
  TextOperation(const char* name, i16 x, i16 y, i16 colour, const char* text,
                std::size_t length = static_cast<std::size_t>(-1), TextCoding coding = TextCoding::mixed);
  ~TextOperation();
  TextOperation(const TextOperation&) = delete;
  TextOperation& operator=(const TextOperation&) = delete;
};
