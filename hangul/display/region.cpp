// Screen-region save and restore on both adapter families. Buffers come from
// the program's heap, one block of IMAGE_SIZE bytes per plane.
#include "hangul/display/display.h"

#include "hangul/display/detail/raster.h"
#include "platform/dos.h"

u16 IMAGE_SIZE(i16 x1, i16 y1, i16 x2, i16 y2) {
  const int64_t size = int64_t{x2 - x1} * 8 * (y2 - y1);
  if (x2 < x1 || y2 < y1 || size > 0xFFFF) return 0;
  return static_cast<u16>(size);
}

namespace {

// Whether a rectangle can be saved: a size IMAGE_SIZE can give (neither
// empty nor inverted, nor more than 16 bits) and an extent the raster rule
// draws. A copy of any other rectangle does nothing, so a buffer of
// IMAGE_SIZE bytes is never overrun.
bool savable(i16 x1, i16 y1, i16 x2, i16 y2) {
  return IMAGE_SIZE(x1, y1, x2, y2) != 0 && extent_fits(x2 - x1, 8 * (y2 - y1));
}

}  // namespace

// --- planar: four planes ----------------------------------------------------------

i16 IMAGE_BUF_MALLOC_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  u16 s = IMAGE_SIZE(x1, y1, x2, y2);
  if (s == 0) {
    for (auto& p : buf->plane) p = nullptr;
    return -1;
  }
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

// The raster routines take the pixel lines as a pair whose difference is
// the count; 0 and the count keep it exact whatever 8 * y1 would be. A copy
// is four passes, one a plane, each between its own port writes.
void IMAGE_GET_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  if (!savable(x1, y1, x2, y2)) return;
  const i16 lines = static_cast<i16>(8 * (y2 - y1));
  for (i16 k = 0; k < 4; ++k) IMAGE_R_V(x1, 0, x2, lines, k, buf->plane[k], row_start(y1));
}

void IMAGE_PUT_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  // Each pass writes only its own plane, so after the fourth every pixel of
  // the rectangle has its saved colour whatever was drawn there meanwhile.
  if (!savable(x1, y1, x2, y2)) return;
  const i16 lines = static_cast<i16>(8 * (y2 - y1));
  for (i16 k = 0; k < 4; ++k) IMAGE_W_V(x1, 0, x2, lines, static_cast<i16>(1 << k), buf->plane[k], row_start(y1));
}

void IMAGE_BUF_FREE_V(IMAGE_BUF* buf) {
  for (auto& p : buf->plane) pc::dos::free(p);
}

// --- Hercules: one plane ----------------------------------------------------------

i16 IMAGE_BUF_MALLOC_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  u16 s = IMAGE_SIZE(x1, y1, x2, y2);
  buf->plane[0] = s != 0 ? static_cast<uint8_t*>(pc::dos::malloc(s)) : nullptr;
  return buf->plane[0] ? 0 : -1;
}

void IMAGE_GET_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  if (savable(x1, y1, x2, y2)) IMAGE_R_H(x1, y1, x2, y2, buf->plane[0], row_start(y1));
}
void IMAGE_PUT_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  if (savable(x1, y1, x2, y2)) IMAGE_W_H(x1, y1, x2, y2, buf->plane[0], row_start(y1));
}
void IMAGE_BUF_FREE_H(IMAGE_BUF* buf) { pc::dos::free(buf->plane[0]); }

// --- dispatch --------------------------------------------------------------------

const ImageBufMallocFn IMAGE_BUF_MALLOC_V_H[2] = {IMAGE_BUF_MALLOC_V, IMAGE_BUF_MALLOC_H};
const ImageCopyFn IMAGE_GET_V_H[2] = {IMAGE_GET_V, IMAGE_GET_H};
const ImageCopyFn IMAGE_PUT_V_H[2] = {IMAGE_PUT_V, IMAGE_PUT_H};
const ImageBufFreeFn IMAGE_BUF_FREE_V_H[2] = {IMAGE_BUF_FREE_V, IMAGE_BUF_FREE_H};

i16 IMAGE_BUF_MALLOC(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  return IMAGE_BUF_MALLOC_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, buf);
}
void IMAGE_GET(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  IMAGE_GET_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, buf);
}
void IMAGE_PUT(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf) {
  IMAGE_PUT_V_H[hgl::display.MODE_FLAG](x1, y1, x2, y2, buf);
}
void IMAGE_BUF_FREE(IMAGE_BUF* buf) { IMAGE_BUF_FREE_V_H[hgl::display.MODE_FLAG](buf); }
