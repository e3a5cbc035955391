// Glyph buffer operations.
#include <cstring>

#include "hangul/text/detail/text_internal.h"
#include "hangul/text/text.h"

void BUF_SET(uint8_t* buffer, i16 value, i16 count) {
  // Without the test a negative count would become a huge size_t.
  if (count > 0) std::memset(buffer, value & 0xFF, static_cast<std::size_t>(count));
}

// Copies upward, so overlapping buffers work only when destination lies below source.
void COPY_BUF(uint8_t* destination, const uint8_t* source, i16 count) {
  for (i16 k = 0; k < count; ++k) destination[k] = source[k];
}

void IMAGE_OR(uint8_t* destination, const uint8_t* source) { text_detail::or32(destination, source); }
