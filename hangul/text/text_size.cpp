// Enlarged text: each glyph scaled by whole factors through a scratch bitmap
// from the heap.
#include <cstring>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"
#include "platform/dos.h"

using namespace text_detail;

i16 f_size(i16 x, i16 y, i16 colour, const uint8_t* source, i16 target_width, i16 target_height, i16 source_width,
           i16 source_height) {
  // A negative size can be neither allocated nor read.
  if (target_width < 0 || target_height < 0 || source_width < 0 || source_height < 0) return -1;
  std::size_t bytes = static_cast<std::size_t>(target_width + 8) * static_cast<std::size_t>(target_height + 16);
  hgl::sized_text.image = static_cast<uint8_t*>(pc::dos::malloc(bytes));
  if (hgl::sized_text.image == nullptr) return -1;
  std::memset(hgl::sized_text.image, 0, bytes);
  // The source is source_height lines of source_width / 8 bytes: columns
  // past a line's whole bytes, and a source of no lines, give no ink.
  int source_line = source_width / 8, target_line = target_width / 8;
  const int source_columns = 8 * source_line;
  for (int r = 0; source_height > 0 && r < target_height; ++r) {
    const uint8_t* src = source + r * source_height / target_height * source_line;
    uint8_t* dst = hgl::sized_text.image + r * target_line;
    for (int c = 0; c < target_width; ++c) {
      int sc = c * source_width / target_width;
      if (sc < source_columns && src[sc >> 3] & (0x80 >> (sc & 7)))
        dst[c >> 3] = static_cast<uint8_t>(dst[c >> 3] | 0x80 >> (c & 7));
    }
  }
  if (row_drawable(y)) FONT_XY_SIZE(x, y, target_width, target_height, colour, hgl::sized_text.image);
  pc::dos::free(hgl::sized_text.image);
  hgl::sized_text.image = nullptr;
  return 0;
}

i16 HE_OUTS_SIZE_XY(i16 x, i16 y, i16 x_scale, i16 y_scale, i16 colour, const char* text) {
  if (*text == 0) return 0;
  TextOperation op("HE_OUTS_SIZE_XY", x, y, colour, text);
  // Scales whose glyph sizes do not fit a 16-bit size could never get a
  // scratch bitmap.
  int wide = 16 * x_scale, tall = 16 * y_scale;
  // A scale of 2047 gives 32752 and passes, while 2048 gives 32768 and fails before anything is
  // drawn.
  if (wide > 32767 || tall > 32767) return -1;
  const uint8_t* s = bytes(text);
  i16 p = x;
  for (int n; (n = load_char(s, hgl::fonts.FNTbuf)) != 0; s += n) {
    if (n == 1) {
      BUF_SET(hgl::fonts.FNTbuf, 0, 32);
      COPY_BUF(hgl::fonts.FNTbuf, english_glyph(*s), 16);
      if (f_size(p, y, colour, hgl::fonts.FNTbuf, static_cast<i16>(wide / 2), static_cast<i16>(tall), 8, 16) == -1)
        return -1;
      // x counts byte columns, and a glyph 8 * x_scale pixels wide fills x_scale of them.
      p = static_cast<i16>(p + x_scale);
    } else {
      if (f_size(p, y, colour, hgl::fonts.FNTbuf, static_cast<i16>(wide), static_cast<i16>(tall), 16, 16) == -1)
        return -1;
      p = static_cast<i16>(p + 2 * x_scale);
    }
  }
  return 0;
}
