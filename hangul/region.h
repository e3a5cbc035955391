// Screen-region save and restore: a cell rectangle kept in heap memory,
// plane by plane on the planar adapters, as one bit plane on Hercules.
//
// One overlay: IMAGE_BUF_MALLOC (result 0) -> IMAGE_GET -> draw -> IMAGE_PUT
// (as often as wanted) -> IMAGE_BUF_FREE, always with the same rectangle and
// while the same adapter family is active. The record holds no coordinates.
#pragma once

#include <cstdint>

#include "hangul/types.h"

// The saved-region record: one buffer per bit plane (Hercules uses the
// first). Each holds the rectangle's pixel lines top to bottom, x2 - x1
// bytes per line, nothing between lines.
struct IMAGE_BUF {
  uint8_t* plane[4];
};

// Bytes of one plane's copy: (x2 - x1) * 8 * (y2 - y1); 0 when that is not
// a size one block can have (an empty or inverted rectangle, or one of more
// than 65,535 bytes). IMAGE_GET and IMAGE_PUT of such a rectangle do
// nothing, and of any other copy exactly IMAGE_SIZE bytes per plane.
u16 IMAGE_SIZE(i16 x1, i16 y1, i16 x2, i16 y2);

// 0 when every buffer was allocated; -1 when the heap could not give them
// or IMAGE_SIZE is 0, in which case nothing stays allocated and every
// pointer of the record is empty.
i16 IMAGE_BUF_MALLOC(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_GET(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_PUT(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_BUF_FREE(IMAGE_BUF* buf);

using ImageBufMallocFn = i16 (*)(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
using ImageCopyFn = void (*)(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
using ImageBufFreeFn = void (*)(IMAGE_BUF* buf);

i16 IMAGE_BUF_MALLOC_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_GET_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_PUT_V(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_BUF_FREE_V(IMAGE_BUF* buf);
i16 IMAGE_BUF_MALLOC_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_GET_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_PUT_H(i16 x1, i16 y1, i16 x2, i16 y2, IMAGE_BUF* buf);
void IMAGE_BUF_FREE_H(IMAGE_BUF* buf);

extern const ImageBufMallocFn IMAGE_BUF_MALLOC_V_H[2];
extern const ImageCopyFn IMAGE_GET_V_H[2];
extern const ImageCopyFn IMAGE_PUT_V_H[2];
extern const ImageBufFreeFn IMAGE_BUF_FREE_V_H[2];
