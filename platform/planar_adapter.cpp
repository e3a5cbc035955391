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
  // A fill's line is cut where an instant falls, so that it does not go
  // byte by byte.
  if (!before_stop(count * access_ns_))
    return in_stretches(
        count, access_ns_, [&](std::size_t k, std::size_t n) { store_string(static_cast<uint16_t>(off + k), v, n); },
        [&](std::size_t k) { write(static_cast<uint16_t>(off + k), v); });
  // A store never reads, so the latches stay as they are; the value every
  // byte receives is therefore the same and can be computed once.
  if (!wraps(off, count)) {
    counted(count);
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
  static const VectorStores widest =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
          ? VectorStores::kAvx512
      : __builtin_cpu_supports("avx2") ? VectorStores::kAvx2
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
  auto line = [&](std::size_t l) { return static_cast<uint16_t>(off + l * stride); };
  if (!before_stop(count * lines * access_ns_))
    return in_stretches(
        lines, count * access_ns_, [&](std::size_t l, std::size_t n) { store_strings(line(l), stride, count, n, v); },
        [&](std::size_t l) { store_string(line(l), v, count); });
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
  counted(count * lines);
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
  // So is a shift's line.
  if (!before_stop(2 * count * access_ns_))
    return in_stretches(
        count, 2 * access_ns_,
        [&](std::size_t k, std::size_t n) {
          move_string(static_cast<uint16_t>(dst + k), static_cast<uint16_t>(src + k), n);
        },
        [&](std::size_t k) {
          read(static_cast<uint16_t>(src + k));
          write(static_cast<uint16_t>(dst + k), 0);
        });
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
  counted(2 * count);
  wrote(dst, dst + count);
  std::memmove(mem_.data() + dst, mem_.data() + src, count * sizeof(uint32_t));
}

void PlanarAdapter::move_rows(uint16_t dst, uint16_t src, std::size_t count, std::size_t lines, int step) {
  if (count == 0 || lines == 0) return;
  auto at = [step](uint16_t first, std::size_t l) { return static_cast<uint16_t>(first + static_cast<int>(l) * step); };
  if (!before_stop(2 * count * lines * access_ns_))
    return in_stretches(
        lines, 2 * count * access_ns_,
        [&](std::size_t l, std::size_t n) { move_rows(at(dst, l), at(src, l), count, n, step); },
        [&](std::size_t l) { move_string(at(dst, l), at(src, l), count); });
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
    counted(2 * count * lines);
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
  if (latch_copy && map_mask32_ == 0xFFFFFFFFu && no_wrap && backward_safe && before_stop(2 * count * access_ns_)) {
    counted(2 * count);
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
    // A stop inside: the reads before it at span speed, the one it falls
    // in alone (its hook runs there), and so on.
    if (!before_stop(count * access_ns_) && access_ns_ != 0)
      return in_stretches(
          count, access_ns_,
          [&](std::size_t k, std::size_t n) { read_string(static_cast<uint16_t>(src + k), dst + k, n); },
          [&](std::size_t k) { dst[k] = read(static_cast<uint16_t>(src + k)); });
    if (before_stop(count * access_ns_)) {
      read_strings_inside(src, 0, count, 1, dst);
      return;
    }
  }
  for (std::size_t k = 0; k < count; ++k) dst[k] = read(static_cast<uint16_t>(src + k));
}

void PlanarAdapter::write_string(uint16_t dst, const uint8_t* src, std::size_t count) {
  if (count == 0) return;
  if (!wraps(dst, count) && plain_write()) {
    if (!before_stop(count * access_ns_) && access_ns_ != 0)
      return in_stretches(
          count, access_ns_,
          [&](std::size_t k, std::size_t n) { write_string(static_cast<uint16_t>(dst + k), src + k, n); },
          [&](std::size_t k) { write(static_cast<uint16_t>(dst + k), src[k]); });
    if (before_stop(count * access_ns_)) {
      write_strings_inside(dst, 0, count, 1, src);
      return;
    }
  }
  for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(dst + k), src[k]);
}

namespace {

// One line of a plane's bytes out of the packed words: byte `shift` / 8
// of each, sixteen at a time in SSE2 registers.
void gather_plane(const uint32_t* __restrict p, uint8_t* __restrict out, std::size_t count, unsigned shift) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i by = _mm_cvtsi32_si128(static_cast<int>(shift)), low = _mm_set1_epi32(0xFF);
  for (; k + 16 <= count; k += 16) {
    const __m128i* in = reinterpret_cast<const __m128i*>(p + k);
    const __m128i a = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(in), by), low);
    const __m128i b = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(in + 1), by), low);
    const __m128i c = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(in + 2), by), low);
    const __m128i d = _mm_and_si128(_mm_srl_epi32(_mm_loadu_si128(in + 3), by), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                     _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
  }
#endif
  for (; k < count; ++k) out[k] = static_cast<uint8_t>(p[k] >> shift);
}

// One line of bytes into the packed words under a plain store: each byte
// to every plane `put` holds, the rest of the word kept.
void scatter_plane(uint32_t* __restrict p, const uint8_t* __restrict in, std::size_t count, uint32_t put) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i put4 = _mm_set1_epi32(static_cast<int>(put)), zero = _mm_setzero_si128();
  auto four = [&](__m128i words, __m128i* at) {
    const __m128i twice = _mm_or_si128(words, _mm_slli_epi32(words, 8));
    const __m128i spread = _mm_or_si128(twice, _mm_slli_epi32(twice, 16));
    const __m128i old = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(put4, old), _mm_and_si128(spread, put4)));
  };
  for (; k + 16 <= count; k += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
    const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
    __m128i* at = reinterpret_cast<__m128i*>(p + k);
    four(_mm_unpacklo_epi16(lo, zero), at);
    four(_mm_unpackhi_epi16(lo, zero), at + 1);
    four(_mm_unpacklo_epi16(hi, zero), at + 2);
    four(_mm_unpackhi_epi16(hi, zero), at + 3);
  }
#endif
  for (; k < count; ++k) p[k] = (p[k] & ~put) | ((in[k] * 0x01010101u) & put);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same gather for `lines` lines `stride` words apart, sixteen words
// at a time: each shifted, then cut to its low byte. A line's tail loads
// and stores under a mask, so no word past the line is touched.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void gather_rows_avx512(const uint32_t* __restrict p,
                                                                             std::size_t stride,
                                                                             uint8_t* __restrict out, std::size_t count,
                                                                             std::size_t lines, unsigned shift) {
  // The zeroing forms: the plain ones start from an undefined register.
  const __mmask16 all = 0xFFFF;
  const __m128i by = _mm_cvtsi32_si128(static_cast<int>(shift));
  const std::size_t whole = count & ~std::size_t{15};
  const __mmask16 tail = static_cast<__mmask16>((1u << (count - whole)) - 1u);
  for (std::size_t l = 0; l < lines; ++l, p += stride, out += count) {
    for (std::size_t k = 0; k < whole; k += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                       _mm512_maskz_cvtepi32_epi8(all, _mm512_maskz_srl_epi32(all, _mm512_loadu_si512(p + k), by)));
    if (tail)
      _mm512_mask_cvtepi32_storeu_epi8(out + whole, tail,
                                       _mm512_maskz_srl_epi32(tail, _mm512_maskz_loadu_epi32(tail, p + whole), by));
  }
}

// The same scatter for `lines` lines `stride` words apart, sixteen words
// at a time: the sixteen bytes copied into every 128-bit lane, byte i of
// the line spread over the four bytes of word i, stored only into the
// bytes of the planes `put` holds, so the other planes are never read. The
// tail loads and stores under a mask.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void scatter_rows_avx512(uint32_t* __restrict p,
                                                                              std::size_t stride,
                                                                              const uint8_t* __restrict in,
                                                                              std::size_t count, std::size_t lines,
                                                                              uint32_t put) {
  const __m512i spread =
      _mm512_set_epi32(0x0F0F0F0F, 0x0E0E0E0E, 0x0D0D0D0D, 0x0C0C0C0C, 0x0B0B0B0B, 0x0A0A0A0A, 0x09090909, 0x08080808,
                       0x07070707, 0x06060606, 0x05050505, 0x04040404, 0x03030303, 0x02020202, 0x01010101, 0x00000000);
  uint64_t planes = 0;
  for (unsigned b = 0; b < 4; ++b)
    if ((put >> (8 * b)) & 0xFFu) planes |= uint64_t{1} << b;
  const __mmask64 bytes = planes * 0x1111111111111111ull;
  const __mmask16 all = 0xFFFF;
  const std::size_t whole = count & ~std::size_t{15}, rest = count - whole;
  const __mmask16 tail_in = static_cast<__mmask16>((1u << rest) - 1u);
  const __mmask64 tail_out = bytes & ((uint64_t{1} << (4 * rest)) - 1u);
  for (std::size_t l = 0; l < lines; ++l, p += stride, in += count) {
    for (std::size_t k = 0; k < whole; k += 16) {
      const __m512i v = _mm512_maskz_broadcast_i32x4(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
      _mm512_mask_storeu_epi8(p + k, bytes, _mm512_shuffle_epi8(v, spread));
    }
    if (rest) {
      const __m128i v = _mm_maskz_loadu_epi8(tail_in, in + whole);
      _mm512_mask_storeu_epi8(p + whole, tail_out, _mm512_shuffle_epi8(_mm512_maskz_broadcast_i32x4(all, v), spread));
    }
  }
}
#endif

}  // namespace

void PlanarAdapter::read_strings(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, uint8_t* dst) {
  if (count == 0 || lines == 0) return;
  auto line = [&](std::size_t l) { return static_cast<uint16_t>(off + l * stride); };
  if (!before_stop(count * lines * access_ns_))
    return in_stretches(
        lines, count * access_ns_,
        [&](std::size_t l, std::size_t n) { read_strings(line(l), stride, count, n, dst + l * count); },
        [&](std::size_t l) { read_string(line(l), dst + l * count, count); });
  if (!rows_inside(off, stride, count, lines) || (gc_.graphics_mode & 0x08) != 0) {
    for (std::size_t l = 0; l < lines; ++l) read_string(line(l), dst + l * count, count);
    return;
  }
  read_strings_inside(off, stride, count, lines, dst);
}

void PlanarAdapter::read_strings_inside(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines,
                                        uint8_t* dst) {
  counted(count * lines);
  const uint32_t* p = mem_.data() + off;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (vector_stores_ == VectorStores::kAvx512) {
    gather_rows_avx512(p, stride, dst, count, lines, read_shift_);
    latch_ = mem_[off + (lines - 1) * stride + count - 1];
    return;
  }
#endif
  for (std::size_t l = 0; l < lines; ++l, p += stride, dst += count) gather_plane(p, dst, count, read_shift_);
  latch_ = mem_[off + (lines - 1) * stride + count - 1];
}

void PlanarAdapter::write_strings(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines,
                                  const uint8_t* src) {
  if (count == 0 || lines == 0) return;
  auto line = [&](std::size_t l) { return static_cast<uint16_t>(off + l * stride); };
  if (!before_stop(count * lines * access_ns_))
    return in_stretches(
        lines, count * access_ns_,
        [&](std::size_t l, std::size_t n) { write_strings(line(l), stride, count, n, src + l * count); },
        [&](std::size_t l) { write_string(line(l), src + l * count, count); });
  if (!rows_inside(off, stride, count, lines) || !plain_write()) {
    for (std::size_t l = 0; l < lines; ++l) write_string(line(l), src + l * count, count);
    return;
  }
  write_strings_inside(off, stride, count, lines, src);
}

void PlanarAdapter::write_strings_inside(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines,
                                         const uint8_t* src) {
  counted(count * lines);
  wrote(off, off + (lines - 1) * stride + count);
  uint32_t* p = mem_.data() + off;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (vector_stores_ == VectorStores::kAvx512) {
    scatter_rows_avx512(p, stride, src, count, lines, map_mask32_);
    return;
  }
#endif
  for (std::size_t l = 0; l < lines; ++l, p += stride, src += count) scatter_plane(p, src, count, map_mask32_);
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
  if (!same_colour || !before_stop(2 * count * access_ns_)) {
    for (std::size_t k = 0; k < count; ++k, off = static_cast<uint16_t>(off + stride)) {
      read(off);
      write(off, v);
    }
    return;
  }
  counted(2 * count);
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
  // AND, OR and XOR (seldom drawn) take the loop for any width; replace
  // has its own for the glyphs' widths.
  if constexpr (kFunction != 0) {
    if (underlay)
      return glyph_loop_span<kFunction, true, 0>(mem, off, stride, masks, rows, bytes, map, background, colour, l);
    return glyph_loop_span<kFunction, false, 0>(mem, off, stride, masks, rows, bytes, map, background, colour, l);
  }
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

void PlanarAdapter::masked_cycles_other(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes,
                                        bool underlay, uint8_t background, uint8_t colour) {
  if (underlay || !sr_all_ || function_ != 0 || rows <= 0 || bytes <= 0 ||
      !before_stop(masked_cycles_ns(static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes), false)) ||
      static_cast<std::size_t>(off) + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes) >
          kPlaneBytes)
    return masked_cycles_general(off, stride, masks, rows, bytes, underlay, background, colour);
  // Replace without an underlay over rows of three cells or more that stay
  // inside the window (a run of cells across is one line of many cells);
  // rows of one or two cells are done inline.
  latch_ = planar_detail::replace_wide_rows(mem_.data() + off, stride, masks, rows, bytes, map_mask32_, sr32_);
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes);
  wrote(off, off + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes));
  end_masked_cycles(masks[count - 1], count);
}

void PlanarAdapter::masked_cycles_general(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes,
                                          bool underlay, uint8_t background, uint8_t colour) {
  if (rows <= 0 || bytes <= 0) return;
  std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes);
  // Byte by byte where the processor byte matters, and where a host's
  // instant falls inside: every OUT and access in turn.
  if (!sr_all_ || !before_stop(masked_cycles_ns(count, underlay))) {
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
    return;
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
  counted(count * (underlay ? 4 : 2));
  outs_counted(count * (underlay ? 4 : 1));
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
}

}  // namespace pc
