// The VGA/EGA planar adapter: four 64 KiB bit planes behind the sequencer and
// graphics controller, modelled at register level.
//
// Memory is kept packed: one uint32_t per byte address, plane k in bits
// 8k..8k+7. A processor read loads all four latches with one load; a latch
// copy is one load and one store. Everything the write path needs from the
// registers (replicated bit mask, expanded map mask and set/reset, the fast
// case flag) is derived when a register is written, never per access.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/inline.h"
#include "platform/planar_glyph_loop.h"
#include "platform/video_guard.h"

namespace pc {

class PlanarAdapter {
 public:
  static constexpr std::size_t kPlaneBytes = 0x10000;

  // Sequencer register indices (port 3C4h/3C5h).
  enum SeqIndex : uint8_t { kSeqReset = 0, kSeqClocking = 1, kSeqMapMask = 2, kSeqCharMap = 3, kSeqMemMode = 4 };
  // Graphics controller register indices (port 3CEh/3CFh).
  enum GcIndex : uint8_t {
    kGcSetReset = 0,
    kGcEnableSetReset = 1,
    kGcColorCompare = 2,
    kGcDataRotate = 3,
    kGcReadMapSelect = 4,
    kGcMode = 5,
    kGcMisc = 6,
    kGcColorDontCare = 7,
    kGcBitMask = 8
  };

  PlanarAdapter();

  // Power-on / BIOS mode-set register state: write mode 0, bit mask FFh,
  // function replace, set/reset disabled, map mask 0Fh.
  void reset_registers();
  void clear_memory();

  // --- I/O ports -----------------------------------------------------------
  bool handles_port(uint16_t port) const { return port == 0x3C4 || port == 0x3C5 || port == 0x3CE || port == 0x3CF; }
  PC_HOT void out(uint16_t port, uint8_t value) {
    switch (port) {
      case 0x3C4: seq_index_ = value; break;
      case 0x3C5: write_seq(seq_index_, value); break;
      case 0x3CE: gc_index_ = value; break;
      case 0x3CF: write_gc(gc_index_, value); break;
      default: break;
    }
  }
  // A 16-bit OUT to an index port: index in the low byte, data in the high.
  PC_HOT void out_word(uint16_t port, uint16_t value) {
    uint8_t index = static_cast<uint8_t>(value & 0xFF), data = static_cast<uint8_t>(value >> 8);
    if (port == 0x3C4) {
      seq_index_ = index;
      write_seq(index, data);
    } else if (port == 0x3CE) {
      gc_index_ = index;
      write_gc(index, data);
    }
  }
  uint8_t in(uint16_t port) const;

  // Register writes update only what depends on the register written.
  PC_HOT void write_seq(uint8_t index, uint8_t value) {
    index &= 7;
    seq_[index] = value;
    if (index == kSeqMapMask) {
      map_mask32_ = expand_bits(value & 0x0F);
      derive_flags();
    }
  }
  PC_HOT void write_gc(uint8_t index, uint8_t value) {
    index &= 15;
    if (index > kGcBitMask) return;  // no such register: the write goes nowhere
    gc_[index] = value;
    switch (index) {
      case kGcSetReset: sr32_ = expand_bits(value & 0x0F); break;
      case kGcEnableSetReset: esr32_ = expand_bits(value & 0x0F); break;
      case kGcDataRotate: function_ = (value >> 3) & 3; break;
      case kGcReadMapSelect: read_shift_ = 8u * (value & 3); break;
      case kGcMode: write_mode_ = value & 3; break;
      case kGcBitMask: bit_mask32_ = value * 0x01010101u; return;  // the flags do not depend on it
      default: return;
    }
    derive_flags();
  }
  uint8_t seq(uint8_t index) const { return seq_[index & 7]; }
  uint8_t gc(uint8_t index) const { return gc_[index & 15]; }

  // --- processor access to the A000h window --------------------------------
  PC_HOT uint8_t read(uint16_t off) {
    ++accesses_;
    latch_ = mem_[off];
    if ((gc_[kGcMode] & 0x08) == 0) return static_cast<uint8_t>(latch_ >> read_shift_);
    return color_compare(latch_);
  }

  PC_HOT void write(uint16_t off, uint8_t v) {
    ++accesses_;
    dirty_ = true;
    uint32_t& cell = mem_[off];
    if (plain_ && bit_mask32_ == 0xFFFFFFFFu) {
      cell = v * 0x01010101u;
      return;
    }
    if (sr_replace_) {  // the glyph writers' case: set/reset colour under the bit mask
      cell = (sr32_ & bit_mask32_) | (latch_ & ~bit_mask32_);
      return;
    }
    cell = (cell & ~map_mask32_) | (combine(v) & map_mask32_);
  }

  // String instructions (REP STOSB / REP MOVSB with DF clear or set). Each
  // behaves exactly as that many single accesses would, including latch
  // contents and 16-bit offset wrap, but does the controller logic once per
  // span where the state allows it.
  void store_string(uint16_t off, uint8_t v, std::size_t count);
  void move_string(uint16_t dst, uint16_t src, std::size_t count);           // video -> video, forward
  void move_string_backward(uint16_t dst, uint16_t src, std::size_t count);  // video -> video, DF set
  void read_string(uint16_t src, uint8_t* dst, std::size_t count);           // video -> memory
  void write_string(uint16_t dst, const uint8_t* src, std::size_t count);    // memory -> video
  // The read-then-write loop of a vertical line: `count` times read the byte
  // at `off` (loading the latches), write `v` to it, step `off` by `stride`
  // (16-bit wrap). Exactly those single accesses, done at span speed when
  // the value written is the same for every byte.
  // `lines` string stores of `count` bytes, the first at `off`, each next
  // `stride` further (16-bit wrap): a rectangle fill. A store never reads,
  // so every byte of every line receives the same value, computed once.
  void store_rows(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, uint8_t v);
  void read_write_column(uint16_t off, uint16_t stride, std::size_t count, uint8_t v);
  // The glyph writers' loop. For each of `rows` lines (the first at `off`,
  // each next `stride` further, 16-bit wrap) and each of its `bytes` glyph
  // bytes g (byte b at line offset + b, the glyph read line by line): when
  // `opaque`, set/reset := `background`, bit mask := FFh, a read and a write
  // of 0, set/reset := `colour`; then bit mask := g, a read and a write of 0.
  // Exactly those 16-bit register writes (to 3CEh) and accesses, done in one
  // loop when set/reset drives every plane in write mode 0. Returns the
  // number of register writes, for the caller's clock.
  std::size_t glyph_rows(uint16_t off, uint16_t stride, const uint8_t* glyph, int rows, int bytes, bool opaque,
                         uint8_t background, uint8_t colour);
  // A whole glyph writer's call: function register := `function`, set/reset
  // := `colour`, enable set/reset := 0Fh, mode := 00h; the loop of
  // glyph_rows; then enable set/reset := 00h, bit mask := FFh, function :=
  // 00h, mode := 00h. Exactly those 16-bit register writes (to 3CEh) and
  // accesses, done in one pass: after the first four writes set/reset drives
  // every plane in write mode 0 whatever the state before. Returns the number
  // of register writes, for the caller's clock.
  PC_HOT std::size_t glyph_write(uint16_t off, uint16_t stride, const uint8_t* glyph, int rows, int bytes,
                                 uint8_t function, uint8_t colour, bool opaque, uint8_t background) {
    if (opaque || (function & 0x18) != 0 || rows <= 0 || (bytes != 1 && bytes != 2))
      return glyph_write_general(off, stride, glyph, rows, bytes, function, colour, opaque, background);
    // Transparent replace, the text's and the shadows' case, inline. The
    // function register ends at 00h whatever the low bits written first.
    const uint32_t fg = expand_bits(colour & 0x0F);
    if (static_cast<std::size_t>(off) + static_cast<std::size_t>(rows - 1) * stride + bytes <= kPlaneBytes)
      latch_ = bytes == 2 ? planar_detail::replace_rows<2>(mem_.data() + off, stride, glyph, rows, map_mask32_, fg)
                          : planar_detail::replace_rows<1>(mem_.data() + off, stride, glyph, rows, map_mask32_, fg);
    else  // the rows wrap at 64 KiB
      latch_ = bytes == 2 ? planar_detail::glyph_loop_span<0, false, 2>(mem_.data(), off, stride, glyph, rows, 2,
                                                                        map_mask32_, 0, fg, latch_)
                          : planar_detail::glyph_loop_span<0, false, 1>(mem_.data(), off, stride, glyph, rows, 1,
                                                                        map_mask32_, 0, fg, latch_);
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes);
    accesses_ += 2 * count;
    dirty_ = true;
    finish_glyph_write(colour, fg);
    return 8 + count;
  }

  // --- inspection (tests, screenshots) --------------------------------------
  uint8_t plane_byte(int plane, uint16_t off) const { return static_cast<uint8_t>(mem_[off] >> (8 * plane)); }
  void set_plane_byte(int plane, uint16_t off, uint8_t v);
  uint32_t cell(uint16_t off) const { return mem_[off]; }
  uint32_t latches() const { return latch_; }
  // Colour 0..15 of pixel (x, line) for a linear layout of `bytes_per_line`.
  uint8_t pixel(int x, int line, int bytes_per_line) const;
  const uint32_t* memory() const { return mem_.data(); }

  uint64_t accesses() const { return accesses_; }
  bool take_dirty() {
    bool d = dirty_;
    dirty_ = false;
    return d;
  }

  // True when the registers are in the rest state every raster routine
  // leaves behind.
  bool at_rest() const;

 private:
  // Bit k set -> plane k's byte all ones.
  static uint32_t expand_bits(uint8_t four_bits) {
    uint32_t r = four_bits & 1u;
    r |= (four_bits & 2u) << 7;
    r |= (four_bits & 4u) << 14;
    r |= (four_bits & 8u) << 21;
    return r * 0xFFu;
  }
  void derive();
  std::size_t glyph_write_general(uint16_t off, uint16_t stride, const uint8_t* glyph, int rows, int bytes,
                                  uint8_t function, uint8_t colour, bool opaque, uint8_t background);
  // The glyph writer's closing register writes (enable set/reset 00h, bit
  // mask FFh, function 00h, mode 00h) after set/reset := `colour`.
  PC_HOT void finish_glyph_write(uint8_t colour, uint32_t colour32) {
    gc_[kGcSetReset] = colour;
    gc_[kGcEnableSetReset] = 0x00;
    gc_[kGcBitMask] = 0xFF;
    gc_[kGcDataRotate] = 0x00;
    gc_[kGcMode] = 0x00;
    gc_index_ = kGcMode;
    sr32_ = colour32;
    esr32_ = 0;
    function_ = 0;
    write_mode_ = 0;
    bit_mask32_ = 0xFFFFFFFFu;
    plain_ = map_mask32_ == 0xFFFFFFFFu;  // what derive_flags gives for this state
    sr_all_ = sr_replace_ = false;
  }
  template <unsigned kFunction>
  uint32_t glyph_loop(uint16_t off, uint16_t stride, const uint8_t* glyph, int rows, int bytes, bool opaque,
                      uint32_t background, uint32_t colour);
  PC_HOT void derive_flags() {
    bool no_rotate = (gc_[kGcDataRotate] & 7) == 0;
    plain_ = write_mode_ == 0 && esr32_ == 0 && function_ == 0 && no_rotate && map_mask32_ == 0xFFFFFFFFu;
    sr_all_ = write_mode_ == 0 && esr32_ == 0xFFFFFFFFu;
    sr_replace_ = sr_all_ && function_ == 0 && map_mask32_ == 0xFFFFFFFFu;
  }
  uint8_t color_compare(uint32_t cells) const;
  PC_HOT uint8_t rotate(uint8_t v) const {
    unsigned r = gc_[kGcDataRotate] & 7;
    return r ? static_cast<uint8_t>((v >> r) | (v << (8 - r))) : v;
  }
  PC_HOT uint32_t apply_function(uint32_t data) const {
    switch (function_) {
      case 1: return data & latch_;
      case 2: return data | latch_;
      case 3: return data ^ latch_;
      default: return data;
    }
  }
  // The four plane bytes the controller produces for a processor byte, before
  // the map mask.
  PC_HOT uint32_t combine(uint8_t v) const {
    uint32_t data;
    switch (write_mode_) {
      case 0: {
        if (sr_all_) {  // set/reset on every plane: the processor byte does not matter
          data = apply_function(sr32_);
          return (data & bit_mask32_) | (latch_ & ~bit_mask32_);
        }
        uint32_t rep = rotate(v) * 0x01010101u;
        data = (rep & ~esr32_) | (sr32_ & esr32_);
        data = apply_function(data);
        return (data & bit_mask32_) | (latch_ & ~bit_mask32_);
      }
      case 1: return latch_;
      case 2: data = apply_function(expand_bits(v & 0x0F)); return (data & bit_mask32_) | (latch_ & ~bit_mask32_);
      default: {  // write mode 3: rotated byte ANDed into the bit mask, set/reset colour
        uint32_t mask = (rotate(v) & gc_[kGcBitMask]) * 0x01010101u;
        data = apply_function(sr32_);
        return (data & mask) | (latch_ & ~mask);
      }
    }
  }

  [[no_unique_address, maybe_unused]] VideoGuard guard_before_;
  std::array<uint32_t, kPlaneBytes> mem_{};
  [[no_unique_address, maybe_unused]] VideoGuard guard_after_;
  uint32_t latch_ = 0;
  std::array<uint8_t, 8> seq_{};
  std::array<uint8_t, 16> gc_{};
  uint8_t seq_index_ = 0;
  uint8_t gc_index_ = 0;

  // Derived from the registers.
  uint32_t map_mask32_ = 0xFFFFFFFFu;
  uint32_t bit_mask32_ = 0xFFFFFFFFu;
  uint32_t sr32_ = 0;
  uint32_t esr32_ = 0;
  unsigned write_mode_ = 0;
  unsigned function_ = 0;
  unsigned read_shift_ = 0;
  // Write-path cases, derived from every register but the bit mask.
  bool plain_ = true;    // mode 0, no set/reset, replace, no rotate, all planes (with a full bit mask: a plain store)
  bool sr_all_ = false;  // mode 0 with set/reset enabled on all four planes
  bool sr_replace_ = false;  // ... and function replace, all planes

  uint64_t accesses_ = 0;
  bool dirty_ = true;
};

}  // namespace pc
