// Glyph buffer operations.
#include <cstring>

#include "hangul/text.h"

// A negative count must stop here, since as a size_t it would become huge.
void BUF_SET(uint8_t* buffer, i16 value, i16 count) {
  if (count > 0) std::memset(buffer, value & 0xFF, static_cast<std::size_t>(count));
}

void COPY_BUF(uint8_t* destination, const uint8_t* source, i16 count) {
  for (i16 k = 0; k < count; ++k) destination[k] = source[k];
}

// Going through memcpy lets either pointer have any alignment; both must cover 32 bytes.
void IMAGE_OR(uint8_t* destination, const uint8_t* source) {
  // Four 64-bit words: the same as 32 byte ORs.
  for (int k = 0; k < 32; k += 8) {
    uint64_t d, s;
    std::memcpy(&d, destination + k, 8);
    std::memcpy(&s, source + k, 8);
    d |= s;
    std::memcpy(destination + k, &d, 8);
  }
}
