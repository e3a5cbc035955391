#include "platform/planar_adapter.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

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
  dirty_ = true;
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
  dirty_ = true;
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
    dirty_ = true;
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
  dirty_ = true;
  const uint32_t value = combine(v);
  uint32_t* p = mem_.data() + off;
  for (std::size_t l = 0; l < lines; ++l, p += stride)
    for (std::size_t k = 0; k < count; ++k) p[k] = value;
}

void PlanarAdapter::move_string(uint16_t dst, uint16_t src, std::size_t count) {
  if (count == 0) return;
  // The latch copy (bit mask 00h in any write mode, or write mode 1) with
  // all planes enabled: every byte written receives the four latched bytes
  // of its source. With the source ahead of (or apart from) the destination,
  // a forward byte copy is a memmove.
  bool latch_copy = (write_mode_ == 1 || gc_.bit_mask == 0);
  bool forward_safe = dst <= src || static_cast<std::size_t>(dst - src) >= count;
  if (latch_copy && map_mask32_ == 0xFFFFFFFFu && !wraps(dst, count) && !wraps(src, count) && forward_safe) {
    accesses_ += 2 * count;
    dirty_ = true;
    std::memmove(mem_.data() + dst, mem_.data() + src, count * sizeof(uint32_t));
    latch_ = mem_[static_cast<uint16_t>(dst + count - 1)];
    return;
  }
  for (std::size_t k = 0; k < count; ++k) {
    read(static_cast<uint16_t>(src + k));
    write(static_cast<uint16_t>(dst + k), 0);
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
    dirty_ = true;
    std::memmove(mem_.data() + dlo, mem_.data() + slo, count * sizeof(uint32_t));
    latch_ = mem_[dlo];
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
    dirty_ = true;
    uint32_t* __restrict p = mem_.data() + dst;
    const uint8_t* __restrict in = src;
    const uint32_t keep = ~map_mask32_, put = map_mask32_;
    for (std::size_t k = 0; k < count; ++k) p[k] = (p[k] & keep) | ((in[k] * 0x01010101u) & put);
    return;
  }
  for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(dst + k), src[k]);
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
  dirty_ = true;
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
  dirty_ = true;
  if (underlay) {
    gc_.set_reset = colour;
    sr32_ = fg;
  }
  gc_.index = GraphicsController::kBitMask;
  write_gc(GraphicsController::kBitMask, masks[count - 1]);
  return outs;
}

}  // namespace pc
