// The inner loops of read-then-write cycles under a bit mask per cell over
// the packed planes (PlanarAdapter::masked_cycles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/inline.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc::planar_detail {

template <unsigned kFunction, typename T>
PC_HOT T set_reset_data(T sr, T latch) {
  if constexpr (kFunction == 1) return sr & latch;
  if constexpr (kFunction == 2) return sr | latch;
  if constexpr (kFunction == 3) return sr ^ latch;
  return sr;
}

// In write mode 0 with set/reset on every plane the processor byte does not
// matter: each write puts the (combined) set/reset colour under the bit mask
// and the latches elsewhere, within the map mask. Returns the last latches.
template <unsigned kFunction, bool kOpaque, int kBytes>
PC_HOT uint32_t glyph_loop_span(uint32_t* mem, uint16_t off, uint16_t stride, const uint8_t* glyph, int rows, int bytes,
                                uint32_t map, uint32_t background, uint32_t colour, uint32_t latch) {
  const int per_line = kBytes ? kBytes : bytes;
  for (int r = 0; r < rows; ++r, off = static_cast<uint16_t>(off + stride)) {
    if (kBytes == 2 && off != 0xFFFF) {
      // The two cells of a 16-pixel line side by side, as one 64-bit word:
      // the same steps on both halves (they are different cells).
      const uint64_t map2 = map * 0x100000001ull;
      uint64_t cells;
      std::memcpy(&cells, mem + off, 8);
      if constexpr (kOpaque)
        cells ^= (cells ^ set_reset_data<kFunction, uint64_t>(background * 0x100000001ull, cells)) & map2;
      uint64_t mask =
          (glyph[2 * r] * 0x01010101ull | static_cast<uint64_t>(glyph[2 * r + 1] * 0x01010101u) << 32) & map2;
      latch = static_cast<uint32_t>(cells >> 32);
      cells ^= (cells ^ set_reset_data<kFunction, uint64_t>(colour * 0x100000001ull, cells)) & mask;
      std::memcpy(mem + off, &cells, 8);
      continue;
    }
    for (int b = 0; b < per_line; ++b) {
      uint32_t& cell = mem[static_cast<uint16_t>(off + b)];
      if constexpr (kOpaque) {  // bit mask FFh: the background colour everywhere
        latch = cell;
        cell = latch ^ ((latch ^ set_reset_data<kFunction, uint32_t>(background, latch)) & map);
      }
      // The masked pixels take the combined colour: latch ^ ((latch ^ data) & mask & map).
      uint32_t mask = glyph[r * per_line + b] * 0x01010101u & map;
      latch = cell;
      cell = latch ^ ((latch ^ set_reset_data<kFunction, uint32_t>(colour, latch)) & mask);
    }
  }
  return latch;
}

// One line of two cells: the masked pixels take the colour. Returns the
// latches, which end with the second cell as it was.
PC_HOT uint32_t replace_line2(uint32_t* p, const uint8_t* glyph, uint64_t map2, uint64_t colour2) {
  uint64_t cells;
  std::memcpy(&cells, p, 8);
  const uint64_t mask = (glyph[0] * 0x01010101ull | static_cast<uint64_t>(glyph[1] * 0x01010101u) << 32) & map2;
  const uint32_t latch = static_cast<uint32_t>(cells >> 32);
  cells ^= (cells ^ colour2) & mask;
  std::memcpy(p, &cells, 8);
  return latch;
}

// Sixteen lines of two cells (a 16 x 16 glyph), each at least two cells
// after the last, two lines to a vector: the mask bytes spread to four bytes
// each (one per plane). Lines that share no cell may be done together as
// well as in turn.
PC_HOT uint32_t replace_16_lines2_apart(uint32_t* p, std::size_t stride, const uint8_t* glyph, uint32_t map,
                                        uint32_t colour) {
#if defined(__SSE2__)
  const __m128i map4 = _mm_set1_epi32(static_cast<int>(map)), colour4 = _mm_set1_epi32(static_cast<int>(colour));
  __m128i cells = _mm_setzero_si128();
  // The 64-bit loads and stores are the ones that may alias the cells.
  auto pair = [&](uint32_t* a, __m128i mask) {
    uint32_t* b = a + stride;
    cells = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    const __m128i put = _mm_xor_si128(cells, _mm_and_si128(_mm_xor_si128(cells, colour4), _mm_and_si128(mask, map4)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(a), put);
    _mm_storeh_pi(reinterpret_cast<__m64*>(b), _mm_castsi128_ps(put));
  };
  for (int half = 0; half < 2; ++half, glyph += 16, p += 8 * stride) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(glyph));
    const __m128i lo = _mm_unpacklo_epi8(g, g), hi = _mm_unpackhi_epi8(g, g);
    pair(p, _mm_unpacklo_epi16(lo, lo));
    pair(p + 2 * stride, _mm_unpackhi_epi16(lo, lo));
    pair(p + 4 * stride, _mm_unpacklo_epi16(hi, hi));
    pair(p + 6 * stride, _mm_unpackhi_epi16(hi, hi));
  }
  // The latches: the last line's second cell as it was.
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(cells, 12)));
#else
  uint32_t latch = 0;
  for (int r = 0; r < 16; ++r, p += stride, glyph += 2)
    latch = replace_line2(p, glyph, map * 0x100000001ull, colour * 0x100000001ull);
  return latch;
#endif
}

// Replace without an underlay (the text's and the shadows' case) over rows
// that stay inside the window: the same steps as
// glyph_loop_span<0, false, kBytes>, with the cells reached by pointer
// steps. `rows` is at least 1.
template <int kBytes>
PC_HOT uint32_t replace_rows(uint32_t* p, std::size_t stride, const uint8_t* glyph, int rows, uint32_t map,
                             uint32_t colour) {
  uint32_t latch = 0;
  if constexpr (kBytes == 2) {
    if (stride >= 2) {  // lines that share no cell: each line's two cells as one word
      const uint64_t map2 = map * 0x100000001ull, colour2 = colour * 0x100000001ull;
      for (int r = 0; r < rows; ++r, p += stride, glyph += 2) latch = replace_line2(p, glyph, map2, colour2);
      return latch;
    }
    // Lines that overlap (or coincide): cell by cell, in order.
    for (int r = 0; r < rows; ++r, p += stride, glyph += 2)
      for (int b = 0; b < 2; ++b) {
        latch = p[b];
        p[b] = latch ^ ((latch ^ colour) & (glyph[b] * 0x01010101u & map));
      }
  } else {
    for (int r = 0; r < rows; ++r, p += stride, ++glyph) {
      latch = *p;
      *p = latch ^ ((latch ^ colour) & (*glyph * 0x01010101u & map));
    }
  }
  return latch;
}

// The same over rows of `bytes` cells each (a run of cells across): within
// a line the cells are distinct, so each line is one loop the compiler may
// widen; the latches are the last line's last cell as it was before its
// write. `rows` and `bytes` are at least 1.
PC_HOT uint32_t replace_wide_rows(uint32_t* p, std::size_t stride, const uint8_t* glyph, int rows, int bytes,
                                  uint32_t map, uint32_t colour) {
  const std::size_t n = static_cast<std::size_t>(bytes);
  for (int r = 0; r + 1 < rows; ++r, p += stride, glyph += n)
    for (std::size_t b = 0; b < n; ++b) p[b] ^= (p[b] ^ colour) & (glyph[b] * 0x01010101u & map);
  const uint32_t latch = p[n - 1];
  for (std::size_t b = 0; b < n; ++b) p[b] ^= (p[b] ^ colour) & (glyph[b] * 0x01010101u & map);
  return latch;
}

}  // namespace pc::planar_detail
