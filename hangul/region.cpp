// Screen-region save and restore on both adapter families. Buffers come from
// the program's heap, one block of IMAGE_SIZE bytes per plane.
#include "hangul/region.h"

#include "hangul/display.h"
#include "hangul/raster/raster.h"
#include "platform/dos.h"

u16 IMAGE_SIZE(i16 x1, i16 y1, i16 x2, i16 y2) {
  // 16 x 16-bit product; the low word is the size.
  return static_cast<u16>(static_cast<u16>(x2 - x1) * static_cast<u16>(8 * y2 - 8 * y1));
}

// --- planar: four planes ----------------------------------------------------------

i16 IMAGE_BUF_MALLOC_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  u16 s = IMAGE_SIZE(x1, y1, x2, y2);
  bool failed = false;
  for (auto& p : buf->plane) {
    p = static_cast<uint8_t*>(pc::dos::malloc(s));
    failed = failed || p == nullptr;
  }
  if (!failed) return 0;
  for (auto& p : buf->plane) {
    pc::dos::free(p);
    p = nullptr;
  }
  return -1;
}

void IMAGE_GET_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  for (i16 k = 0; k < 4; ++k)
    IMAGE_R_V(x1, static_cast<i16>(8 * y1), x2, static_cast<i16>(8 * y2), k, buf->plane[k], row_start(y1));
}

void IMAGE_PUT_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  // Each pass writes only its own plane, so after the fourth every pixel of
  // the rectangle has its saved colour whatever was drawn there meanwhile.
  for (i16 k = 0; k < 4; ++k)
    IMAGE_W_V(x1, static_cast<i16>(8 * y1), x2, static_cast<i16>(8 * y2), static_cast<i16>(1 << k), buf->plane[k],
              row_start(y1));
}

void IMAGE_BUF_FREE_V(IMAGE_BUF* buf) {
  for (auto& p : buf->plane) pc::dos::free(p);
}

// --- Hercules: one plane ----------------------------------------------------------

i16 IMAGE_BUF_MALLOC_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  buf->plane[0] = static_cast<uint8_t*>(pc::dos::malloc(IMAGE_SIZE(x1, y1, x2, y2)));
  return buf->plane[0] ? 0 : -1;
}

void IMAGE_GET_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) { IMAGE_R_H(x1, y1, x2, y2, buf->plane[0], row_start(y1)); }
void IMAGE_PUT_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) { IMAGE_W_H(x1, y1, x2, y2, buf->plane[0], row_start(y1)); }
void IMAGE_BUF_FREE_H(IMAGE_BUF* buf) { pc::dos::free(buf->plane[0]); }

// --- dispatch --------------------------------------------------------------------

const ImageBufMallocFn IMAGE_BUF_MALLOC_V_H[2] = {IMAGE_BUF_MALLOC_V, IMAGE_BUF_MALLOC_H};
const ImageCopyFn IMAGE_GET_V_H[2] = {IMAGE_GET_V, IMAGE_GET_H};
const ImageCopyFn IMAGE_PUT_V_H[2] = {IMAGE_PUT_V, IMAGE_PUT_H};
const ImageBufFreeFn IMAGE_BUF_FREE_V_H[2] = {IMAGE_BUF_FREE_V, IMAGE_BUF_FREE_H};

i16 IMAGE_BUF_MALLOC(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  return IMAGE_BUF_MALLOC_V_H[MODE_FLAG](x1, y1, x2, y2, buf);
}
void IMAGE_GET(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) { IMAGE_GET_V_H[MODE_FLAG](x1, y1, x2, y2, buf); }
void IMAGE_PUT(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) { IMAGE_PUT_V_H[MODE_FLAG](x1, y1, x2, y2, buf); }
void IMAGE_BUF_FREE(IMAGE_BUF* buf) { IMAGE_BUF_FREE_V_H[MODE_FLAG](buf); }
