#include "platform/planar_adapter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

PlanarAdapter::PlanarAdapter() { reset_registers(); }

void PlanarAdapter::reset_registers() {
  seq_ = {};
  gc_ = {};
  derive();
}

void PlanarAdapter::clear_memory() {
  // One memset: the element loop of fill() is slow under the sanitizers,
  // and a mode switch clears all 256 KiB.
  std::memset(mem_.data(), 0, sizeof mem_);
  latch_ = 0;
  wrote_all();
}

uint8_t PlanarAdapter::in(uint16_t port) const {
  switch (port) {
    case 0x3C4: return seq_.index;
    case 0x3C5: return seq_.get(seq_.index);
    case 0x3CE: return gc_.index;
    case 0x3CF: return gc_.get(gc_.index);
    default: return 0xFF;
  }
}

uint8_t PlanarAdapter::color_compare(uint32_t cells) const {
  // Read mode 1: a 1-bit for every pixel whose colour matches Color Compare
  // in the planes selected by Color Don't Care.
  uint8_t result = 0xFF;
  for (int k = 0; k < 4; ++k) {
    if (!(gc_.color_dont_care & (1u << k))) continue;
    uint8_t plane = static_cast<uint8_t>(cells >> (8 * k));
    uint8_t want = (gc_.color_compare & (1u << k)) ? 0xFF : 0x00;
    result &= static_cast<uint8_t>(~(plane ^ want));
  }
  return result;
}

void PlanarAdapter::set_plane_byte(int plane, uint16_t off, uint8_t v) {
  uint32_t shift = 8u * static_cast<uint32_t>(plane & 3);
  mem_[off] = (mem_[off] & ~(0xFFu << shift)) | (static_cast<uint32_t>(v) << shift);
  wrote(off, off + 1u);
}

uint8_t PlanarAdapter::pixel(int x, int line, int bytes_per_line) const {
  uint32_t c = mem_[static_cast<uint16_t>(line * bytes_per_line + x / 8)];
  unsigned bit = 7 - (x & 7);
  uint8_t colour = 0;
  for (int k = 0; k < 4; ++k) colour |= static_cast<uint8_t>(((c >> (8 * k + bit)) & 1u) << k);
  return colour;
}

// --- string instructions ----------------------------------------------------

// Whether `count` bytes from `off` run past the end of the window. Written
// so that no count, however large, overflows the sum.
static bool wraps(uint16_t off, std::size_t count) { return count > PlanarAdapter::kPlaneBytes - off; }
// Whether `lines` runs of `count` bytes, each `stride` after the last, stay
// inside the window from `off` on.
static bool rows_inside(uint16_t off, std::size_t stride, std::size_t count, std::size_t lines) {
  constexpr std::size_t kBytes = PlanarAdapter::kPlaneBytes;
  if (lines == 0 || count > kBytes || lines > kBytes) return lines == 0;
  return (lines - 1) * stride + count <= kBytes - off;
}

void PlanarAdapter::store_string(uint16_t off, uint8_t v, std::size_t count) {
  if (count == 0) return;
  // A store never reads, so the latches stay as they are; the value every
  // byte receives is therefore the same and can be computed once.
  if (!wraps(off, count)) {
    accesses_ += count;
    wrote(off, off + count);
    uint32_t value = combine(v);
    uint32_t* p = mem_.data() + off;
    if (map_mask32_ == 0xFFFFFFFFu) {
      // wchar_t is 32 bits here: wmemset is the C library's tuned 32-bit fill.
      static_assert(sizeof(wchar_t) == sizeof(uint32_t));
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), count);
    } else {
      uint32_t keep = ~map_mask32_, put = value & map_mask32_;
      for (std::size_t k = 0; k < count; ++k) p[k] = (p[k] & keep) | put;
    }
    return;
  }
  for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(off + k), v);
}

PlanarAdapter::VectorStores PlanarAdapter::host_vector_stores() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const VectorStores widest = __builtin_cpu_supports("avx512f") ? VectorStores::kAvx512
                                     : __builtin_cpu_supports("avx2")  ? VectorStores::kAvx2
                                                                       : VectorStores::kScalar;
  return widest;
#else
  return VectorStores::kScalar;
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// Lines of 8 words or more, all of one value, in 32-byte stores: the last
// store of a line ends where the line ends (storing again, with the same
// value, words the store before it stored). No call per line, as the C
// library's fill would take, and the value broadcast once.
__attribute__((target("avx2"))) void fill_rows_avx2(uint32_t* p, std::size_t stride, std::size_t count,
                                                    std::size_t lines, uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  for (std::size_t l = 0; l < lines; ++l, p += stride) {
    for (std::size_t k = 0; k + 8 < count; k += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + k), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + count - 8), v);
  }
}

// The same in 64-byte stores; a line of 8 to 15 words takes two 32-byte
// ones.
__attribute__((target("avx512f"))) void fill_rows_avx512(uint32_t* p, std::size_t stride, std::size_t count,
                                                         std::size_t lines, uint32_t value) {
  const __m512i v = _mm512_set1_epi32(static_cast<int>(value));
  const __m256i half = _mm256_set1_epi32(static_cast<int>(value));
  for (std::size_t l = 0; l < lines; ++l, p += stride) {
    if (count < 16) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), half);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + count - 8), half);
      continue;
    }
    for (std::size_t k = 0; k + 16 < count; k += 16) _mm512_storeu_si512(p + k, v);
    _mm512_storeu_si512(p + count - 16, v);
  }
}

}  // namespace
#endif

void PlanarAdapter::store_strings(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, uint8_t v) {
  if (count == 0 || lines == 0) return;
  if (count == stride && rows_inside(off, stride, count, lines)) {
    // Lines without a gap between them: one run of addresses.
    store_string(off, v, count * lines);
    return;
  }
  // Without a wrap anywhere the lines are increasing runs that stay in the
  // window; otherwise line by line, each with its own wrap handling.
  if (map_mask32_ != 0xFFFFFFFFu || !rows_inside(off, stride, count, lines)) {
    for (std::size_t l = 0; l < lines; ++l, off = static_cast<uint16_t>(off + stride)) store_string(off, v, count);
    return;
  }
  accesses_ += count * lines;
  wrote(off, off + (lines - 1) * stride + count);
  const uint32_t value = combine(v);
  uint32_t* p = mem_.data() + off;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (count >= 8 && vector_stores_ == VectorStores::kAvx512) {
    fill_rows_avx512(p, stride, count, lines, value);
    return;
  }
  if (count >= 8 && vector_stores_ == VectorStores::kAvx2) {
    fill_rows_avx2(p, stride, count, lines, value);
    return;
  }
#endif
  // The C library's fill is wider than the compiler's loop for a line of
  // more than a few words.
  if (count >= 16) {
    for (std::size_t l = 0; l < lines; ++l, p += stride)
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), count);
    return;
  }
  for (std::size_t l = 0; l < lines; ++l, p += stride)
    for (std::size_t k = 0; k < count; ++k) p[k] = value;
}

void PlanarAdapter::move_string(uint16_t dst, uint16_t src, std::size_t count) {
  if (count == 0) return;
  if (latch_copy_all() && forward_copy(dst, src, count)) {
    // The last byte read is the source's last, which the copy cannot have
    // changed before it was read. Taken before the copy: a load of what the
    // copy has just stored waits for the store to drain.
    latch_ = mem_[src + count - 1];
    copy_words(dst, src, count);
    return;
  }
  for (std::size_t k = 0; k < count; ++k) {
    read(static_cast<uint16_t>(src + k));
    write(static_cast<uint16_t>(dst + k), 0);
  }
}

bool PlanarAdapter::forward_copy(uint16_t dst, uint16_t src, std::size_t count) {
  return !wraps(dst, count) && !wraps(src, count) && (dst <= src || static_cast<std::size_t>(dst - src) >= count);
}

void PlanarAdapter::copy_words(uint16_t dst, uint16_t src, std::size_t count) {
  accesses_ += 2 * count;
  wrote(dst, dst + count);
  std::memmove(mem_.data() + dst, mem_.data() + src, count * sizeof(uint32_t));
}

void PlanarAdapter::move_rows(uint16_t dst, uint16_t src, std::size_t count, std::size_t lines, int step) {
  if (count == 0 || lines == 0) return;
  // Where no line wraps, destination and source keep their distance, so
  // whether a line's copy is a memmove is the same for every line: one test
  // for the walk, then the copies, lines in order (a line may read what an
  // earlier one wrote). Only the last line's latches outlast the call.
  const int64_t span = static_cast<int64_t>(lines - 1) * step;
  auto inside = [&](uint16_t first) {
    const int64_t last = first + span;
    return std::min<int64_t>(first, last) >= 0 &&
           std::max<int64_t>(first, last) + static_cast<int64_t>(count) <= static_cast<int64_t>(kPlaneBytes);
  };
  if (latch_copy_all() && count <= kPlaneBytes && inside(dst) && inside(src) && forward_copy(dst, src, count)) {
    accesses_ += 2 * count * lines;
    const int64_t lowest = std::min<int64_t>(dst, dst + span);
    wrote(static_cast<std::size_t>(lowest), static_cast<std::size_t>(lowest + std::abs(span)) + count);
    uint32_t* to = mem_.data() + dst;
    const uint32_t* from = mem_.data() + src;
    const std::ptrdiff_t delta = step;
    for (std::size_t l = 0; l + 1 < lines; ++l, to += delta, from += delta)
      std::memmove(to, from, count * sizeof(uint32_t));
    latch_ = from[count - 1];
    std::memmove(to, from, count * sizeof(uint32_t));
    return;
  }
  for (std::size_t l = 0; l < lines; ++l) {
    move_string(dst, src, count);
    dst = static_cast<uint16_t>(dst + step);
    src = static_cast<uint16_t>(src + step);
  }
}

void PlanarAdapter::move_string_backward(uint16_t dst, uint16_t src, std::size_t count) {
  if (count == 0) return;
  // Addresses run downwards from dst and src.
  uint16_t dlo = static_cast<uint16_t>(dst - (count - 1));
  uint16_t slo = static_cast<uint16_t>(src - (count - 1));
  bool latch_copy = (write_mode_ == 1 || gc_.bit_mask == 0);
  bool no_wrap = count <= kPlaneBytes && dst >= count - 1 && src >= count - 1;
  bool backward_safe = dst >= src || dst < slo;
  if (latch_copy && map_mask32_ == 0xFFFFFFFFu && no_wrap && backward_safe) {
    accesses_ += 2 * count;
    wrote(dlo, dlo + count);
    latch_ = mem_[slo];  // the last byte read, taken before the copy as above
    std::memmove(mem_.data() + dlo, mem_.data() + slo, count * sizeof(uint32_t));
    return;
  }
  for (std::size_t k = 0; k < count; ++k) {
    read(static_cast<uint16_t>(src - k));
    write(static_cast<uint16_t>(dst - k), 0);
  }
}

void PlanarAdapter::read_string(uint16_t src, uint8_t* dst, std::size_t count) {
  if (count == 0) return;
  if (!wraps(src, count) && (gc_.graphics_mode & 0x08) == 0) {
    accesses_ += count;
    const uint32_t* __restrict p = mem_.data() + src;
    uint8_t* __restrict out = dst;
    const unsigned shift = read_shift_;
    for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<uint8_t>(p[k] >> shift);
    latch_ = p[count - 1];
    return;
  }
  for (std::size_t k = 0; k < count; ++k) dst[k] = read(static_cast<uint16_t>(src + k));
}

void PlanarAdapter::write_string(uint16_t dst, const uint8_t* src, std::size_t count) {
  if (count == 0) return;
  if (!wraps(dst, count) && write_mode_ == 0 && esr32_ == 0 && function_ == 0 && (gc_.data_rotate & 7) == 0 &&
      gc_.bit_mask == 0xFF) {
    accesses_ += count;
    wrote(dst, dst + count);
    uint32_t* __restrict p = mem_.data() + dst;
    const uint8_t* __restrict in = src;
    const uint32_t keep = ~map_mask32_, put = map_mask32_;
    for (std::size_t k = 0; k < count; ++k) p[k] = (p[k] & keep) | ((in[k] * 0x01010101u) & put);
    return;
  }
  for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(dst + k), src[k]);
}

// The word loops of read_planes and write_planes: a 4 x 16 byte transpose
// of each 16 words of a row (three rounds of byte unpacks one way, two the
// other), the row's last 16 words taken again from its end so that no word
// is left over; rows under 16 words, and builds without SSE2, word by word.
namespace {

void split_row(const uint32_t* row, std::size_t count, uint8_t* o0, uint8_t* o1, uint8_t* o2, uint8_t* o3) {
  std::size_t k = 0;
#if defined(__SSE2__)
  auto split16 = [&](std::size_t at) {
    const __m128i* in = reinterpret_cast<const __m128i*>(row + at);
    __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
    __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
    __m128i x0 = _mm_unpacklo_epi8(a, b), x1 = _mm_unpackhi_epi8(a, b);
    __m128i x2 = _mm_unpacklo_epi8(c, d), x3 = _mm_unpackhi_epi8(c, d);
    __m128i y0 = _mm_unpacklo_epi8(x0, x1), y1 = _mm_unpackhi_epi8(x0, x1);
    __m128i y2 = _mm_unpacklo_epi8(x2, x3), y3 = _mm_unpackhi_epi8(x2, x3);
    __m128i z0 = _mm_unpacklo_epi8(y0, y1), z1 = _mm_unpackhi_epi8(y0, y1);  // words 0-7: planes 0, 1 | 2, 3
    __m128i z2 = _mm_unpacklo_epi8(y2, y3), z3 = _mm_unpackhi_epi8(y2, y3);  // words 8-15
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o0 + at), _mm_unpacklo_epi64(z0, z2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o1 + at), _mm_unpackhi_epi64(z0, z2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o2 + at), _mm_unpacklo_epi64(z1, z3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o3 + at), _mm_unpackhi_epi64(z1, z3));
  };
  if (count >= 16) {
    for (; k + 16 <= count; k += 16) split16(k);
    if (k < count) split16(count - 16);
    return;
  }
#endif
  for (; k < count; ++k) {
    const uint32_t c = row[k];
    o0[k] = static_cast<uint8_t>(c);
    o1[k] = static_cast<uint8_t>(c >> 8);
    o2[k] = static_cast<uint8_t>(c >> 16);
    o3[k] = static_cast<uint8_t>(c >> 24);
  }
}

void join_row(uint32_t* row, std::size_t count, const uint8_t* i0, const uint8_t* i1, const uint8_t* i2,
              const uint8_t* i3) {
  std::size_t k = 0;
#if defined(__SSE2__)
  auto join16 = [&](std::size_t at) {
    __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(i0 + at));
    __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(i1 + at));
    __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(i2 + at));
    __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(i3 + at));
    __m128i u0 = _mm_unpacklo_epi8(p0, p1), u1 = _mm_unpackhi_epi8(p0, p1);  // planes 0, 1 of words 0-7 | 8-15
    __m128i v0 = _mm_unpacklo_epi8(p2, p3), v1 = _mm_unpackhi_epi8(p2, p3);  // planes 2, 3
    __m128i* out = reinterpret_cast<__m128i*>(row + at);
    _mm_storeu_si128(out, _mm_unpacklo_epi16(u0, v0));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(u0, v0));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(u1, v1));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(u1, v1));
  };
  if (count >= 16) {
    for (; k + 16 <= count; k += 16) join16(k);
    if (k < count) join16(count - 16);
    return;
  }
#endif
  for (; k < count; ++k)
    row[k] = static_cast<uint32_t>(i0[k]) | static_cast<uint32_t>(i1[k]) << 8 | static_cast<uint32_t>(i2[k]) << 16 |
             static_cast<uint32_t>(i3[k]) << 24;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same transposes on 32 words at once in 32-byte registers, whose
// unpacks work on each 16-byte half apart: the words are loaded so that the
// low halves hold words 0-15 and the high halves words 16-31, and the halves
// of the result are then each plane's 32 bytes in order. Half the shuffles
// of the 16-word loop for a row, which is what bounds it.
#define PC_HAVE_AVX2_ROWS 1
__attribute__((target("avx2"))) void split_row_avx2(const uint32_t* row, std::size_t count, uint8_t* o0, uint8_t* o1,
                                                    uint8_t* o2, uint8_t* o3) {
  auto split32 = [&](std::size_t at) __attribute__((target("avx2"))) {
    const __m128i* in = reinterpret_cast<const __m128i*>(row + at);
    __m256i a = _mm256_loadu2_m128i(in + 4, in), b = _mm256_loadu2_m128i(in + 5, in + 1);
    __m256i c = _mm256_loadu2_m128i(in + 6, in + 2), d = _mm256_loadu2_m128i(in + 7, in + 3);
    __m256i x0 = _mm256_unpacklo_epi8(a, b), x1 = _mm256_unpackhi_epi8(a, b);
    __m256i x2 = _mm256_unpacklo_epi8(c, d), x3 = _mm256_unpackhi_epi8(c, d);
    __m256i y0 = _mm256_unpacklo_epi8(x0, x1), y1 = _mm256_unpackhi_epi8(x0, x1);
    __m256i y2 = _mm256_unpacklo_epi8(x2, x3), y3 = _mm256_unpackhi_epi8(x2, x3);
    __m256i z0 = _mm256_unpacklo_epi8(y0, y1), z1 = _mm256_unpackhi_epi8(y0, y1);
    __m256i z2 = _mm256_unpacklo_epi8(y2, y3), z3 = _mm256_unpackhi_epi8(y2, y3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o0 + at), _mm256_unpacklo_epi64(z0, z2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o1 + at), _mm256_unpackhi_epi64(z0, z2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o2 + at), _mm256_unpacklo_epi64(z1, z3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o3 + at), _mm256_unpackhi_epi64(z1, z3));
  };
  std::size_t k = 0;
  for (; k + 32 <= count; k += 32) split32(k);
  if (k < count) split32(count - 32);
}

__attribute__((target("avx2"))) void join_row_avx2(uint32_t* row, std::size_t count, const uint8_t* i0,
                                                   const uint8_t* i1, const uint8_t* i2, const uint8_t* i3) {
  auto join32 = [&](std::size_t at) __attribute__((target("avx2"))) {
    __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i0 + at));
    __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i1 + at));
    __m256i p2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i2 + at));
    __m256i p3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i3 + at));
    __m256i u0 = _mm256_unpacklo_epi8(p0, p1), u1 = _mm256_unpackhi_epi8(p0, p1);
    __m256i v0 = _mm256_unpacklo_epi8(p2, p3), v1 = _mm256_unpackhi_epi8(p2, p3);
    // Low halves: words 0-3, 4-7, 8-11, 12-15; high halves: 16-19 ... 28-31.
    __m128i* out = reinterpret_cast<__m128i*>(row + at);
    _mm256_storeu2_m128i(out + 4, out, _mm256_unpacklo_epi16(u0, v0));
    _mm256_storeu2_m128i(out + 5, out + 1, _mm256_unpackhi_epi16(u0, v0));
    _mm256_storeu2_m128i(out + 6, out + 2, _mm256_unpacklo_epi16(u1, v1));
    _mm256_storeu2_m128i(out + 7, out + 3, _mm256_unpackhi_epi16(u1, v1));
  };
  std::size_t k = 0;
  for (; k + 32 <= count; k += 32) join32(k);
  if (k < count) join32(count - 32);
}

#endif

// `lines` rows of `count` words, `stride` words apart, each split into (or
// joined from) the next `count` bytes of the four plane buffers by `Row`.
template <auto Row, class Word, class Byte>
void each_row(Word* words, std::size_t stride, std::size_t count, std::size_t lines, Byte* const planes[4]) {
  for (std::size_t l = 0; l < lines; ++l) {
    const std::size_t at = l * count;
    Row(words + l * stride, count, planes[0] + at, planes[1] + at, planes[2] + at, planes[3] + at);
  }
}

// `wide`: 32-byte registers may be used.
void split_words(const uint32_t* words, std::size_t stride, std::size_t count, std::size_t lines,
                 uint8_t* const planes[4], [[maybe_unused]] bool wide) {
#if defined(PC_HAVE_AVX2_ROWS)
  if (count >= 32 && wide) return each_row<split_row_avx2>(words, stride, count, lines, planes);
#endif
  each_row<split_row>(words, stride, count, lines, planes);
}

void join_words(uint32_t* words, std::size_t stride, std::size_t count, std::size_t lines,
                const uint8_t* const planes[4], [[maybe_unused]] bool wide) {
#if defined(PC_HAVE_AVX2_ROWS)
  if (count >= 32 && wide) return each_row<join_row_avx2>(words, stride, count, lines, planes);
#endif
  each_row<join_row>(words, stride, count, lines, planes);
}

}  // namespace

void PlanarAdapter::read_planes(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines,
                                uint8_t* const planes[4]) {
  if (count == 0 || lines == 0) return;
  accesses_ += 4 * count * lines;
  if (rows_inside(off, stride, count, lines) && (gc_.graphics_mode & 0x08) == 0) {
    // Read mode 0: pass k reads plane k, so one pass over the words splits
    // each into its four bytes.
    split_words(mem_.data() + off, stride, count, lines, planes, vector_stores_ >= VectorStores::kAvx2);
    latch_ = mem_[off + (lines - 1) * stride + count - 1];
    return;
  }
  // Rows that wrap, or read mode 1 (every pass reads the colour compare):
  // the passes one after the other, as the bus sees them.
  for (int k = 0; k < 4; ++k) {
    uint8_t* out = planes[k];
    uint16_t line = off;
    for (std::size_t l = 0; l < lines; ++l, line = static_cast<uint16_t>(line + stride))
      for (std::size_t b = 0; b < count; ++b) {
        latch_ = mem_[static_cast<uint16_t>(line + b)];
        *out++ = (gc_.graphics_mode & 0x08) ? color_compare(latch_) : static_cast<uint8_t>(latch_ >> (8 * k));
      }
  }
}

void PlanarAdapter::write_planes(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines,
                                 const uint8_t* const planes[4]) {
  if (count == 0 || lines == 0) return;
  accesses_ += 4 * count * lines;
  if (rows_inside(off, stride, count, lines)) wrote(off, off + (lines - 1) * stride + count);
  else wrote_all();
  if (rows_inside(off, stride, count, lines) && write_mode_ == 0 && esr32_ == 0 && function_ == 0 &&
      (gc_.data_rotate & 7) == 0 && bit_mask32_ == 0xFFFFFFFFu) {
    // Plain stores: every pass puts its byte into its plane, so each word
    // becomes the four saved bytes.
    join_words(mem_.data() + off, stride, count, lines, planes, vector_stores_ >= VectorStores::kAvx2);
    return;
  }
  // Any other state: the byte each pass writes is what the controller makes
  // of it (stores do not load the latches), kept to that pass's plane.
  for (int k = 0; k < 4; ++k) {
    const uint32_t plane = 0xFFu << (8 * k);
    const uint8_t* in = planes[k];
    uint16_t line = off;
    for (std::size_t l = 0; l < lines; ++l, line = static_cast<uint16_t>(line + stride))
      for (std::size_t b = 0; b < count; ++b) {
        uint32_t& c = mem_[static_cast<uint16_t>(line + b)];
        c = (c & ~plane) | (combine(*in++) & plane);
      }
  }
}

void PlanarAdapter::read_write_column(uint16_t off, uint16_t stride, std::size_t count, uint8_t v) {
  if (count == 0) return;
  // With the replace function in write mode 2, or in write mode 0 with
  // set/reset on every plane, each byte written gets one colour under the
  // bit mask, the rest from the latches, which hold that very byte: the new
  // byte is the old one with the masked pixels set to the colour.
  uint32_t colour = 0;
  bool same_colour = false;
  if (function_ == 0 && write_mode_ == 2) {
    colour = expand_bits(v & 0x0F);
    same_colour = true;
  } else if (function_ == 0 && sr_all_) {
    colour = sr32_;
    same_colour = true;
  }
  if (!same_colour) {
    for (std::size_t k = 0; k < count; ++k, off = static_cast<uint16_t>(off + stride)) {
      read(off);
      write(off, v);
    }
    return;
  }
  accesses_ += 2 * count;
  if (rows_inside(off, stride, 1, count)) wrote(off, off + (count - 1) * stride + 1);
  else wrote_all();
  const uint32_t put = bit_mask32_ & map_mask32_, value = colour & put;
  uint32_t* mem = mem_.data();
  uint32_t last = 0;
  if (rows_inside(off, stride, 1, count)) {  // no wrap: pointer steps
    uint32_t* p = mem + off;
    for (std::size_t k = 0; k < count; ++k, p += stride) {
      last = *p;
      *p = (last & ~put) | value;
    }
  } else {
    for (std::size_t k = 0; k < count; ++k, off = static_cast<uint16_t>(off + stride)) {
      last = mem[off];
      mem[off] = (last & ~put) | value;
    }
  }
  latch_ = last;
}

using planar_detail::glyph_loop_span;

template <unsigned kFunction>
uint32_t PlanarAdapter::masked_loop(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes,
                                    bool underlay, uint32_t background, uint32_t colour) {
  uint32_t* mem = mem_.data();
  const uint32_t map = map_mask32_, l = latch_;
  if (underlay) {
    if (bytes == 2)
      return glyph_loop_span<kFunction, true, 2>(mem, off, stride, masks, rows, 2, map, background, colour, l);
    if (bytes == 1)
      return glyph_loop_span<kFunction, true, 1>(mem, off, stride, masks, rows, 1, map, background, colour, l);
    return glyph_loop_span<kFunction, true, 0>(mem, off, stride, masks, rows, bytes, map, background, colour, l);
  }
  if (bytes == 2)
    return glyph_loop_span<kFunction, false, 2>(mem, off, stride, masks, rows, 2, map, background, colour, l);
  if (bytes == 1)
    return glyph_loop_span<kFunction, false, 1>(mem, off, stride, masks, rows, 1, map, background, colour, l);
  return glyph_loop_span<kFunction, false, 0>(mem, off, stride, masks, rows, bytes, map, background, colour, l);
}

std::size_t PlanarAdapter::masked_cycles_other(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes,
                                               bool underlay, uint8_t background, uint8_t colour) {
  if (underlay || !sr_all_ || function_ != 0 || rows <= 0 || bytes <= 0 ||
      static_cast<std::size_t>(off) + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes) >
          kPlaneBytes)
    return masked_cycles_general(off, stride, masks, rows, bytes, underlay, background, colour);
  // Replace without an underlay over rows that stay inside the window (the
  // shadows' and the English text's case; a run of shadow cells across is
  // one line of many cells).
  uint32_t* const p = mem_.data() + off;
  if (bytes == 2) latch_ = planar_detail::replace_rows<2>(p, stride, masks, rows, map_mask32_, sr32_);
  else if (bytes == 1) latch_ = planar_detail::replace_rows<1>(p, stride, masks, rows, map_mask32_, sr32_);
  else latch_ = planar_detail::replace_wide_rows(p, stride, masks, rows, bytes, map_mask32_, sr32_);
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes);
  wrote(off, off + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes));
  end_masked_cycles(masks[count - 1], count);
  return count;
}

std::size_t PlanarAdapter::glyph_run_cycles(uint16_t off, uint16_t stride, const uint8_t glyph[8], int count,
                                            bool down) {
  if (count <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(count), rows = down ? 8 * n : 8, bytes = down ? 1 : n;
  const std::size_t cycles = rows * bytes;
  if (!sr_all_ || function_ != 0 || off + (rows - 1) * stride + bytes > kPlaneBytes) {
    // One cycle at a time, as the masks come.
    for (std::size_t r = 0; r < rows; ++r, off = static_cast<uint16_t>(off + stride))
      for (std::size_t b = 0; b < bytes; ++b) {
        out_word(0x3CE, static_cast<uint16_t>(glyph[r % 8] << 8 | GraphicsController::kBitMask));
        read(static_cast<uint16_t>(off + b));
        write(static_cast<uint16_t>(off + b), 0);
      }
    return cycles;
  }
  // Each write keeps its cell outside the mask and puts the set/reset
  // colour under it: (cell & keep) | put, with the eight lines' keep and put
  // worked out here. The rows go in order (a row may meet an earlier one
  // when the stride is short); the latches are the last row's last cell as
  // it was before its write.
  uint32_t keep[8], put[8];
  for (int r = 0; r < 8; ++r) {
    const uint32_t mask = glyph[r] * 0x01010101u & map_mask32_;
    keep[r] = ~mask;
    put[r] = sr32_ & mask;
  }
  uint32_t* p = mem_.data() + off;
  if (down && stride != 0) {
    // Rows a stride apart inside the window are distinct cells, so the
    // order does not show: line r of every cell in one pass (its keep and
    // put held throughout), four cells' loads ahead of their stores (see
    // read_write_column_pair). The last cell's line 7 is read before the
    // pass that writes it.
    const std::size_t step = 8 * static_cast<std::size_t>(stride);
    latch_ = p[(n - 1) * step + 7 * static_cast<std::size_t>(stride)];
    for (int r = 0; r < 8; ++r) {
      uint32_t* q = p + r * stride;
      const uint32_t kr = keep[r], pr = put[r];
      std::size_t k = 0;
      for (; k + 4 <= n; k += 4, q += 4 * step) {
        const uint32_t a = q[0], b = q[step], c = q[2 * step], d = q[3 * step];
        q[0] = (a & kr) | pr;
        q[step] = (b & kr) | pr;
        q[2 * step] = (c & kr) | pr;
        q[3 * step] = (d & kr) | pr;
      }
      for (; k < n; ++k, q += step) *q = (*q & kr) | pr;
    }
  } else if (down) {
    for (std::size_t k = 0; k + 1 < n; ++k)
      for (int r = 0; r < 8; ++r, p += stride) *p = (*p & keep[r]) | put[r];
    for (int r = 0; r < 7; ++r, p += stride) *p = (*p & keep[r]) | put[r];
    latch_ = *p;
    *p = (latch_ & keep[7]) | put[7];
  } else {
    for (int r = 0; r < 7; ++r, p += stride)
      for (std::size_t b = 0; b < n; ++b) p[b] = (p[b] & keep[r]) | put[r];
    latch_ = p[n - 1];
    for (std::size_t b = 0; b < n; ++b) p[b] = (p[b] & keep[7]) | put[7];
  }
  wrote(off, off + (rows - 1) * stride + bytes);
  end_masked_cycles(glyph[7], cycles);
  return cycles;
}

void PlanarAdapter::read_write_column_pair(uint16_t off, uint16_t stride, std::size_t count, uint8_t outer_mask,
                                           uint8_t outer, uint8_t inner_mask, uint8_t inner) {
  const std::size_t inner_count = count < 2 ? 0 : count - 2;
  auto set_bit_mask = [this](uint8_t mask) {
    gc_.index = GraphicsController::kBitMask;
    write_gc(GraphicsController::kBitMask, mask);
  };
  if (count < 2 || write_mode_ != 2 || function_ != 0 || stride == 0 || !rows_inside(off, stride, 1, count)) {
    set_bit_mask(inner_mask);
    read_write_column(static_cast<uint16_t>(off + stride), stride, inner_count, inner);
    set_bit_mask(outer_mask);
    read_write_column(off, stride, count, outer);
    return;
  }
  // The lines are distinct bytes, and the two masks' pixels of one byte do
  // not depend on each other: the inner line's write and then the outer
  // one's, line by line, leave what the two passes leave. The last read is
  // the outer line's last, a byte the inner line does not reach.
  accesses_ += 2 * (inner_count + count);
  wrote(off, off + (count - 1) * stride + 1);
  const uint32_t outer_put = outer_mask * 0x01010101u & map_mask32_, inner_put = inner_mask * 0x01010101u & map_mask32_;
  const uint32_t outer_value = expand_bits(outer & 0x0F) & outer_put;
  const uint32_t inner_value = expand_bits(inner & 0x0F) & inner_put;
  // Both writes of a line at once: what neither mask reaches stays, and
  // the outer colour goes over the inner one where the masks meet.
  const uint32_t both_keep = ~(inner_put | outer_put), both_value = (inner_value & ~outer_put) | outer_value;
  uint32_t* p = mem_.data() + off;
  *p = (*p & ~outer_put) | outer_value;
  p += stride;
  // Four lines' loads ahead of their stores: the lines are distinct bytes,
  // and a load that waits for the store before it to be known not to meet
  // it costs more than the line's work.
  std::size_t k = 0;
  for (; k + 4 <= inner_count; k += 4, p += 4 * stride) {
    const uint32_t a = p[0], b = p[stride], c = p[2 * stride], d = p[3 * stride];
    p[0] = (a & both_keep) | both_value;
    p[stride] = (b & both_keep) | both_value;
    p[2 * stride] = (c & both_keep) | both_value;
    p[3 * stride] = (d & both_keep) | both_value;
  }
  for (; k < inner_count; ++k, p += stride) *p = (*p & both_keep) | both_value;
  latch_ = *p;
  *p = (latch_ & ~outer_put) | outer_value;
  set_bit_mask(outer_mask);
}

void PlanarAdapter::read_write_column_pair_and_glyph(uint16_t off, uint16_t stride, std::size_t count,
                                                     uint8_t outer_mask, uint8_t outer, uint8_t inner_mask,
                                                     uint8_t inner, std::size_t first, const uint8_t glyph[8],
                                                     std::size_t cells, uint8_t colour) {
  // Each glyph line keeps its cell outside the mask and puts the colour
  // under it.
  uint32_t keep[8], put[8];
  for (int r = 0; r < 8; ++r) {
    const uint32_t mask = glyph[r] * 0x01010101u & map_mask32_;
    keep[r] = ~mask;
    put[r] = expand_bits(colour & 0x0F) & mask;
  }
  const std::size_t lines = 8 * cells, end = first + lines;
  if (cells == 0 || count < 3 || first < 1 || first > count - 2 || end <= count || write_mode_ != 2 || function_ != 0 ||
      stride == 0 || !rows_inside(off, stride, 1, end)) {
    read_write_column_pair(off, stride, count, outer_mask, outer, inner_mask, inner);
    uint16_t at = static_cast<uint16_t>(off + first * stride);
    if (rows_inside(at, stride, 1, lines)) wrote(at, at + (lines - 1) * stride + 1);
    else wrote_all();
    for (std::size_t i = 0; i < lines; ++i, at = static_cast<uint16_t>(at + stride)) {
      latch_ = mem_[at];
      mem_[at] = (latch_ & keep[i % 8]) | put[i % 8];
    }
    accesses_ += 2 * lines;
    return;
  }
  // As read_write_column_pair: the pair's two writes of a line as one
  // keep-and-put; where a glyph line falls on the same byte, its write
  // after them. Lines 1 to first - 1 take the pair alone, first to
  // count - 2 the pair and the glyph, count - 1 the outer line and the
  // glyph, and the rest to `end` the glyph alone, whose last line's read
  // gives the latches.
  accesses_ += 2 * (count - 2 + count + lines);
  wrote(off, off + (end - 1) * stride + 1);
  const uint32_t outer_put = outer_mask * 0x01010101u & map_mask32_, inner_put = inner_mask * 0x01010101u & map_mask32_;
  const uint32_t outer_keep = ~outer_put, outer_value = expand_bits(outer & 0x0F) & outer_put;
  const uint32_t inner_value = expand_bits(inner & 0x0F) & inner_put;
  const uint32_t both_keep = ~(inner_put | outer_put), both_value = (inner_value & ~outer_put) | outer_value;
  uint32_t* const top = mem_.data() + off;
  auto line = [&](std::size_t i) -> uint32_t& { return top[i * stride]; };
  latch_ = line(end - 1);
  line(0) = (line(0) & outer_keep) | outer_value;
  for (std::size_t i = 1; i < first; ++i) line(i) = (line(i) & both_keep) | both_value;
  // Lines a cell apart take the same glyph line: one glyph line of every
  // cell a pass, four lines' loads ahead of their stores.
  for (std::size_t r = 0; r < 8; ++r) {
    const uint32_t with_pair_keep = both_keep & keep[r], with_pair_put = (both_value & keep[r]) | put[r];
    std::size_t i = first + r;
    for (; i + 24 < count - 1; i += 32) {
      const uint32_t a = line(i), b = line(i + 8), c = line(i + 16), d = line(i + 24);
      line(i) = (a & with_pair_keep) | with_pair_put;
      line(i + 8) = (b & with_pair_keep) | with_pair_put;
      line(i + 16) = (c & with_pair_keep) | with_pair_put;
      line(i + 24) = (d & with_pair_keep) | with_pair_put;
    }
    for (; i < count - 1; i += 8) line(i) = (line(i) & with_pair_keep) | with_pair_put;
    if (i == count - 1) {
      line(i) = (((line(i) & outer_keep) | outer_value) & keep[r]) | put[r];
      i += 8;
    }
    for (; i < end; i += 8) line(i) = (line(i) & keep[r]) | put[r];
  }
  gc_.index = GraphicsController::kBitMask;
  write_gc(GraphicsController::kBitMask, outer_mask);
}

std::size_t PlanarAdapter::masked_cycles_general(uint16_t off, uint16_t stride, const uint8_t* masks, int rows,
                                                 int bytes, bool underlay, uint8_t background, uint8_t colour) {
  if (rows <= 0 || bytes <= 0) return 0;
  std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes);
  std::size_t outs = count * (underlay ? 4 : 1);
  if (!sr_all_) {  // the processor byte matters: byte by byte
    const uint8_t* g = masks;
    for (int r = 0; r < rows; ++r, off = static_cast<uint16_t>(off + stride))
      for (int b = 0; b < bytes; ++b) {
        uint16_t a = static_cast<uint16_t>(off + b);
        if (underlay) {
          out_word(0x3CE, static_cast<uint16_t>(background << 8 | GraphicsController::kSetReset));
          out_word(0x3CE, static_cast<uint16_t>(0xFF << 8 | GraphicsController::kBitMask));
          read(a);
          write(a, 0);
          out_word(0x3CE, static_cast<uint16_t>(colour << 8 | GraphicsController::kSetReset));
        }
        out_word(0x3CE, static_cast<uint16_t>(*g++ << 8 | GraphicsController::kBitMask));
        read(a);
        write(a, 0);
      }
    return outs;
  }
  uint32_t bg = expand_bits(background & 0x0F), fg = underlay ? expand_bits(colour & 0x0F) : sr32_;
  uint32_t latch = 0;
  switch (function_) {
    case 1: latch = masked_loop<1>(off, stride, masks, rows, bytes, underlay, bg, fg); break;
    case 2: latch = masked_loop<2>(off, stride, masks, rows, bytes, underlay, bg, fg); break;
    case 3: latch = masked_loop<3>(off, stride, masks, rows, bytes, underlay, bg, fg); break;
    default: latch = masked_loop<0>(off, stride, masks, rows, bytes, underlay, bg, fg); break;
  }
  latch_ = latch;
  accesses_ += count * (underlay ? 4 : 2);
  if (static_cast<std::size_t>(off) + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes) <=
      kPlaneBytes)
    wrote(off, off + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes));
  else wrote_all();
  if (underlay) {
    gc_.set_reset = colour;
    sr32_ = fg;
  }
  gc_.index = GraphicsController::kBitMask;
  write_gc(GraphicsController::kBitMask, masks[count - 1]);
  return outs;
}

}  // namespace pc
