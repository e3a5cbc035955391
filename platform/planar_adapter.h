// The VGA/EGA planar adapter: four 64 KiB bit planes behind the sequencer and
// graphics controller, modelled at register level. It offers what the card
// offers (its register files, the latches, the planes) and batched forms of
// what a run of processor instructions does to it (string instructions, the
// same string over several lines, a run of OUTs, read-then-write cycles
// under a bit mask per cell), exactly as those instructions one at a time;
// the drawing routines live in the library.
//
// The adapter keeps the virtual time of what reaches it (bus_ns: each
// access, each OUT to its ports) and a stop, the host's next instant on
// that scale, set by its machine. The access or OUT that takes the time to
// the stop calls the machine's instant hook before the next one begins. A
// batched operation runs at span speed when its time ends before the stop,
// and otherwise as its single accesses and OUTs, so that the hook runs at
// exactly the access where the instant falls.
//
// Memory is kept packed: one uint32_t per byte address, plane k in bits
// 8k..8k+7. A processor read loads all four latches with one load; a latch
// copy is one load and one store. Everything the write path needs from the
// registers (replicated bit mask, expanded map mask and set/reset, the fast
// case flag) is derived when a register is written, never per access.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/bus_stop.h"
#include "platform/inline.h"
#include "platform/planar_glyph_loop.h"
#include "platform/video_guard.h"
#include "platform/written_memory.h"

namespace pc {

// The sequencer's registers (index at 3C4h, data at 3C5h), as the data
// sheet names them, with their power-on values.
struct Sequencer {
  enum Index : uint8_t { kReset = 0, kClockingMode = 1, kMapMask = 2, kCharacterMapSelect = 3, kMemoryMode = 4 };
  uint8_t index = 0;
  uint8_t reset = 0x03;
  uint8_t clocking_mode = 0x00;
  uint8_t map_mask = 0x0F;
  uint8_t character_map_select = 0x00;
  uint8_t memory_mode = 0x06;
  // Indices 5 to 7 name no register; what is written there reads back.
  std::array<uint8_t, 3> unassigned{};

  // The register at `i` (taken modulo 8, as the index port decodes it).
  PC_HOT uint8_t& at(uint8_t i) {
    switch (i & 7) {
      case kReset: return reset;
      case kClockingMode: return clocking_mode;
      case kMapMask: return map_mask;
      case kCharacterMapSelect: return character_map_select;
      case kMemoryMode: return memory_mode;
      default: return unassigned[(i & 7) - 5u];
    }
  }
  uint8_t get(uint8_t i) const { return const_cast<Sequencer&>(*this).at(i); }
};

// The graphics controller's registers (index at 3CEh, data at 3CFh), as the
// data sheet names them, with their power-on values. Indices 9 to 15 name no
// register: a write there goes nowhere and a read gives 0.
struct GraphicsController {
  enum Index : uint8_t {
    kSetReset = 0,
    kEnableSetReset = 1,
    kColorCompare = 2,
    kDataRotate = 3,  // bits 3-4 the function select, bits 0-2 the rotate count
    kReadMapSelect = 4,
    kGraphicsMode = 5,  // bits 0-1 the write mode, bit 3 the read mode
    kMiscellaneous = 6,
    kColorDontCare = 7,
    kBitMask = 8
  };
  uint8_t index = 0;
  uint8_t set_reset = 0x00;
  uint8_t enable_set_reset = 0x00;
  uint8_t color_compare = 0x00;
  uint8_t data_rotate = 0x00;
  uint8_t read_map_select = 0x00;
  uint8_t graphics_mode = 0x00;
  uint8_t miscellaneous = 0x05;
  uint8_t color_dont_care = 0x0F;
  uint8_t bit_mask = 0xFF;

  // The register at `i` (taken modulo 16), or null where there is none.
  PC_HOT uint8_t* at(uint8_t i) {
    switch (i & 15) {
      case kSetReset: return &set_reset;
      case kEnableSetReset: return &enable_set_reset;
      case kColorCompare: return &color_compare;
      case kDataRotate: return &data_rotate;
      case kReadMapSelect: return &read_map_select;
      case kGraphicsMode: return &graphics_mode;
      case kMiscellaneous: return &miscellaneous;
      case kColorDontCare: return &color_dont_care;
      case kBitMask: return &bit_mask;
      default: return nullptr;
    }
  }
  uint8_t get(uint8_t i) const {
    const uint8_t* r = const_cast<GraphicsController&>(*this).at(i);
    return r ? *r : 0;
  }
};

class PlanarAdapter {
 public:
  static constexpr std::size_t kPlaneBytes = 0x10000;

  PlanarAdapter();

  // The widest vector stores the memory paths use: the host processor's
  // widest by default. Narrowed, an adapter takes the narrower paths (each
  // path gives the same memory; tests run every one the host can).
  enum class VectorStores : uint8_t { kScalar, kAvx2, kAvx512 };
  static VectorStores host_vector_stores();
  void limit_vector_stores(VectorStores widest) { vector_stores_ = std::min(widest, host_vector_stores()); }
  VectorStores vector_stores() const { return vector_stores_; }

  // --- bus time ------------------------------------------------------------------
  // The cost of one access and of one OUT cycle (a 16-bit OUT is two).
  void set_costs(uint64_t access_ns, uint64_t out_ns) {
    access_ns_ = access_ns;
    word_out_ns_ = 2 * out_ns;
    out_ns_ = out_ns;
  }
  uint64_t bus_ns() const { return bus_ns_; }
  // The hook runs once bus_ns reaches `stop_ns` (UINT64_MAX: never).
  void set_stop(uint64_t stop_ns) { instants_.stop_ns = stop_ns; }
  uint64_t stop() const { return instants_.stop_ns; }
  using InstantHook = BusStop::Hook;
  void set_instant_hook(InstantHook hook, void* context) {
    instants_.hook = hook;
    instants_.context = context;
  }

  // Power-on / BIOS mode-set register state: write mode 0, bit mask FFh,
  // function replace, set/reset disabled, map mask 0Fh.
  void reset_registers();
  void clear_memory();

  // --- I/O ports -----------------------------------------------------------
  bool handles_port(uint16_t port) const { return port == 0x3C4 || port == 0x3C5 || port == 0x3CE || port == 0x3CF; }
  PC_HOT void out(uint16_t port, uint8_t value) {
    switch (port) {
      case 0x3C4: seq_.index = value; break;
      case 0x3C5: write_seq(seq_.index, value); break;
      case 0x3CE: gc_.index = value; break;
      case 0x3CF: write_gc(gc_.index, value); break;
      default: break;
    }
    passed(out_ns_);
  }
  // A 16-bit OUT to an index port: index in the low byte, data in the high.
  PC_HOT void out_word(uint16_t port, uint16_t value) {
    uint8_t index = static_cast<uint8_t>(value & 0xFF), data = static_cast<uint8_t>(value >> 8);
    if (port == 0x3C4) {
      seq_.index = index;
      write_seq(index, data);
    } else if (port == 0x3CE) {
      gc_.index = index;
      write_gc(index, data);
    }
    passed(word_out_ns_);
  }
  // REP OUTSW to an index port: `count` 16-bit OUTs, each as out_word does
  // it; the write-path cases are derived once, at the end.
  PC_HOT void out_string(uint16_t port, const uint16_t* words, std::size_t count) {
    if (!before_stop(count * word_out_ns_)) {
      for (std::size_t k = 0; k < count; ++k) out_word(port, words[k]);
      return;
    }
    outs_counted(count);
    if (port != 0x3C4 && port != 0x3CE) return;
    for (std::size_t k = 0; k < count; ++k) {
      const uint8_t index = static_cast<uint8_t>(words[k] & 0xFF), data = static_cast<uint8_t>(words[k] >> 8);
      if (port == 0x3C4) {
        seq_.index = index;
        store_seq(index, data);
      } else {
        gc_.index = index;
        store_gc(index, data);
      }
    }
    derive_flags();
  }
  uint8_t in(uint16_t port) const;

  // Register writes update only what depends on the register written.
  PC_HOT void write_seq(uint8_t index, uint8_t value) {
    if (store_seq(index, value)) derive_flags();
  }
  PC_HOT void write_gc(uint8_t index, uint8_t value) {
    if (store_gc(index, value)) derive_flags();
  }
  const Sequencer& sequencer() const { return seq_; }
  const GraphicsController& graphics() const { return gc_; }
  uint8_t seq(uint8_t index) const { return seq_.get(index); }
  uint8_t gc(uint8_t index) const { return gc_.get(index); }

  // --- processor access to the A000h window --------------------------------
  uint8_t read(uint16_t off) {
    ++accesses_;
    latch_ = mem_[off];
    const uint8_t v =
        (gc_.graphics_mode & 0x08) == 0 ? static_cast<uint8_t>(latch_ >> read_shift_) : color_compare(latch_);
    passed(access_ns_);
    return v;
  }

  void write(uint16_t off, uint8_t v) {
    ++accesses_;
    wrote(off, off + 1u);
    uint32_t& cell = mem_[off];
    if (plain_ && bit_mask32_ == 0xFFFFFFFFu) cell = v * 0x01010101u;
    else if (sr_replace_)
      cell = (sr32_ & bit_mask32_) | (latch_ & ~bit_mask32_);  // set/reset colour under the bit mask
    else cell = (cell & ~map_mask32_) | (combine(v) & map_mask32_);
    passed(access_ns_);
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
  // `lines` string reads (or writes) of `count` bytes, the first at `off`,
  // each next `stride` further (16-bit wrap), the bytes one line after the
  // other in `dst` (from `src`): a rectangle's plane copied out or in.
  void read_strings(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, uint8_t* dst);
  void write_strings(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, const uint8_t* src);
  // `lines` string stores of `count` bytes, the first at `off`, each next
  // `stride` further (16-bit wrap), as a rectangle fill makes them. A store
  // never reads, so every byte of every line receives the same value,
  // worked out once.
  void store_strings(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, uint8_t v);
  // `lines` forward string moves of `count` bytes, the first from `src` to
  // `dst`, each next `step` bytes further for both (16-bit wrap; a negative
  // step walks upwards): the moved lines of a shift, in one call.
  void move_rows(uint16_t dst, uint16_t src, std::size_t count, std::size_t lines, int step);
  // The read-then-write loop of a vertical line: `count` times read the byte
  // at `off` (loading the latches), write `v` to it, step `off` by `stride`
  // (16-bit wrap). Exactly those single accesses, done at span speed when
  // the value written is the same for every byte.
  void read_write_column(uint16_t off, uint16_t stride, std::size_t count, uint8_t v);
  // Read-then-write cycles under a bit mask per cell, as a bitmap writer
  // makes them. For each of `rows` lines (the first at `off`, each next
  // `stride` further, 16-bit wrap) and each of its `bytes` cells (cell b at
  // line offset + b), taking the masks in order: when `underlay`,
  // set/reset := `background`, bit mask := FFh, a read and a write of 0,
  // set/reset := `colour`; then bit mask := the cell's mask, a read and a
  // write of 0. Exactly those 16-bit OUTs to 3CEh and accesses, done in one
  // loop when set/reset drives every plane in write mode 0.
  PC_HOT void masked_cycles(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay,
                            uint8_t background, uint8_t colour) {
    // Replace without an underlay over lines of one or two cells that stay
    // inside the window (the text's glyphs, the shadows' cells): inline, so
    // that a cell of eight lines pays no call and no second round of
    // checks. Everything else out of line.
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(bytes);
    if (underlay || !sr_all_ || function_ != 0 || rows <= 0 || bytes <= 0 || bytes > 2 ||
        static_cast<std::size_t>(off) + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes) >
            kPlaneBytes ||
        !before_stop(masked_cycles_ns(count, false)))
      return masked_cycles_other(off, stride, masks, rows, bytes, underlay, background, colour);
    uint32_t* const p = mem_.data() + off;
    if (bytes == 1) latch_ = planar_detail::replace_rows<1>(p, stride, masks, rows, map_mask32_, sr32_);
    else if (rows == 16 && stride >= 2)
      latch_ = planar_detail::replace_16_lines2_apart(p, stride, masks, map_mask32_, sr32_);
    else latch_ = planar_detail::replace_rows<2>(p, stride, masks, rows, map_mask32_, sr32_);
    wrote(off, off + static_cast<std::size_t>(rows - 1) * stride + static_cast<std::size_t>(bytes));
    end_masked_cycles(masks[count - 1], count);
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
  // The addresses written since the last call (all of them at first):
  // whether the picture may have changed. Every path that stores into
  // mem_ marks what it stores through wrote() or wrote_all().
  WrittenMemory take_written() { return written_.take(); }

 private:
  // Bit k set -> plane k's byte all ones (a table: it is on the path of
  // every register write that sets plane bits).
  static constexpr std::array<uint32_t, 16> kPlaneBytesOf = [] {
    std::array<uint32_t, 16> t{};
    for (uint32_t b = 0; b < 16; ++b)
      for (uint32_t k = 0; k < 4; ++k)
        if (b & (1u << k)) t[b] |= 0xFFu << (8 * k);
    return t;
  }();
  PC_HOT static uint32_t expand_bits(uint8_t four_bits) { return kPlaneBytesOf[four_bits & 0x0Fu]; }
  PC_HOT void derive() {
    map_mask32_ = expand_bits(seq_.map_mask & 0x0F);
    bit_mask32_ = gc_.bit_mask * 0x01010101u;
    sr32_ = expand_bits(gc_.set_reset & 0x0F);
    esr32_ = expand_bits(gc_.enable_set_reset & 0x0F);
    write_mode_ = gc_.graphics_mode & 3u;
    function_ = (gc_.data_rotate >> 3) & 3u;
    read_shift_ = 8u * (gc_.read_map_select & 3u);
    derive_flags();
  }
  // The latch copy (bit mask 00h in any write mode, or write mode 1) with
  // all planes enabled: every byte written receives the four latched bytes
  // of its source.
  bool latch_copy_all() const { return (write_mode_ == 1 || gc_.bit_mask == 0) && map_mask32_ == 0xFFFFFFFFu; }
  // Whether a forward byte copy of `count` bytes is a memmove: no wrap, and
  // the source ahead of (or apart from) the destination.
  static bool forward_copy(uint16_t dst, uint16_t src, std::size_t count);
  // The memmove of a latch copy, and its accesses.
  void copy_words(uint16_t dst, uint16_t src, std::size_t count);
  // A register write and what is derived from that register alone; true
  // when the write-path cases depend on it.
  PC_HOT bool store_seq(uint8_t index, uint8_t value) {
    seq_.at(index) = value;
    if ((index & 7) != Sequencer::kMapMask) return false;
    map_mask32_ = expand_bits(value & 0x0F);
    return true;
  }
  PC_HOT bool store_gc(uint8_t index, uint8_t value) {
    uint8_t* r = gc_.at(index);
    if (!r) return false;  // no such register: the write goes nowhere
    *r = value;
    switch (index & 15) {
      case GraphicsController::kSetReset: sr32_ = expand_bits(value & 0x0F); return false;
      case GraphicsController::kEnableSetReset: esr32_ = expand_bits(value & 0x0F); return true;
      case GraphicsController::kDataRotate: function_ = (value >> 3) & 3; return true;
      case GraphicsController::kReadMapSelect: read_shift_ = 8u * (value & 3); return false;
      case GraphicsController::kGraphicsMode: write_mode_ = value & 3; return true;
      case GraphicsController::kBitMask: bit_mask32_ = value * 0x01010101u; return false;
      default: return false;
    }
  }
  // Whether a processor byte reaches the planes as it is (write mode 0,
  // no set/reset, rotate or function, every bit): a copy into the planes
  // the map mask enables.
  bool plain_write() const {
    return write_mode_ == 0 && esr32_ == 0 && function_ == 0 && (gc_.data_rotate & 7) == 0 && gc_.bit_mask == 0xFF;
  }
  // The span-speed part of read_strings and write_strings: lines that stay
  // inside the window, a read in read mode 0 or a plain write, no stop
  // inside.
  void read_strings_inside(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, uint8_t* dst);
  void write_strings_inside(uint16_t off, uint16_t stride, std::size_t count, std::size_t lines, const uint8_t* src);
  void masked_cycles_other(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay,
                           uint8_t background, uint8_t colour);
  void masked_cycles_general(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay,
                             uint8_t background, uint8_t colour);
  // The bus time of `cells` masked cycles: with an underlay four OUTs and
  // four accesses a cell, without one an OUT and two accesses.
  PC_HOT uint64_t masked_cycles_ns(std::size_t cells, bool underlay) const {
    return cells * (underlay ? 4 * (word_out_ns_ + access_ns_) : word_out_ns_ + 2 * access_ns_);
  }
  // What `count` cycles without an underlay leave besides the cells: the
  // accesses and OUTs, and the bit mask (and its index) of the last OUT.
  // The caller marks the cells written.
  PC_HOT void end_masked_cycles(uint8_t last_mask, std::size_t count) {
    counted(2 * count);
    outs_counted(count);
    gc_.index = GraphicsController::kBitMask;
    gc_.bit_mask = last_mask;
    bit_mask32_ = last_mask * 0x01010101u;
  }
  template <unsigned kFunction>
  uint32_t masked_loop(uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay,
                       uint32_t background, uint32_t colour);
  PC_HOT void derive_flags() {
    bool no_rotate = (gc_.data_rotate & 7) == 0;
    plain_ = write_mode_ == 0 && esr32_ == 0 && function_ == 0 && no_rotate && map_mask32_ == 0xFFFFFFFFu;
    sr_all_ = write_mode_ == 0 && esr32_ == 0xFFFFFFFFu;
    sr_replace_ = sr_all_ && function_ == 0 && map_mask32_ == 0xFFFFFFFFu;
  }
  uint8_t color_compare(uint32_t cells) const;
  PC_HOT uint8_t rotate(uint8_t v) const {
    unsigned r = gc_.data_rotate & 7u;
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
        uint32_t mask = (rotate(v) & gc_.bit_mask) * 0x01010101u;
        data = apply_function(sr32_);
        return (data & mask) | (latch_ & ~mask);
      }
    }
  }

  [[maybe_unused]] VideoGuard guard_before_;
  alignas(64) std::array<uint32_t, kPlaneBytes> mem_{};
  [[maybe_unused]] VideoGuard guard_after_;
  uint32_t latch_ = 0;
  Sequencer seq_;
  GraphicsController gc_;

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
  // Bus time, and what it costs.
  uint64_t bus_ns_ = 0;
  uint64_t access_ns_ = 1'000, out_ns_ = 1'000, word_out_ns_ = 2'000;
  BusStop instants_;
  VectorStores vector_stores_ = host_vector_stores();
  WrittenMemory written_ = [] {
    WrittenMemory all;
    all.add_all();
    return all;
  }();

  // Addresses [first, last) were written: a range that wraps is given as
  // the whole window.
  PC_HOT void wrote(std::size_t first, std::size_t last) { written_.add(first, last); }
  void wrote_all() { written_.add_all(); }

  PC_HOT void counted(std::size_t accesses) {
    accesses_ += accesses;
    bus_ns_ += accesses * access_ns_;
  }
  PC_HOT void outs_counted(std::size_t words) { bus_ns_ += words * word_out_ns_; }
  // Whether `ns` more of bus time end before the stop: then nothing of the
  // operation taking them is seen until it is whole.
  PC_HOT bool before_stop(uint64_t ns) const { return bus_ns_ + ns < instants_.stop_ns; }
  // An operation of `n` units of `unit_ns` each that the stop falls inside:
  // the units that end before it in one stretch (`stretch(first, count)`,
  // the operation itself on those units), the one it falls in as single
  // accesses (`unit(index)`, whose access at the stop calls the hook), and
  // so on to the end.
  template <class Stretch, class Unit>
  void in_stretches(std::size_t n, uint64_t unit_ns, Stretch stretch, Unit unit) {
    for (std::size_t k = 0; k < n;) {
      const std::size_t whole = units_before_stop(n - k, unit_ns);
      if (whole) stretch(k, whole);
      k += whole;
      if (k < n) unit(k++);
    }
  }
  // How many of `n` units of `unit_ns` each end before the stop.
  [[gnu::noinline]] std::size_t units_before_stop(std::size_t n, uint64_t unit_ns) const {
    const uint64_t room = instants_.stop_ns > bus_ns_ ? instants_.stop_ns - bus_ns_ : 0;
    const uint64_t fit = unit_ns == 0 ? n : room == 0 ? 0 : (room - 1) / unit_ns;
    return static_cast<std::size_t>(std::min<uint64_t>(fit, n));
  }
  // `ns` of bus time have passed for one access or OUT.
  PC_HOT void passed(uint64_t ns) {
    bus_ns_ += ns;
    if (bus_ns_ >= instants_.stop_ns) [[unlikely]]
      reach_stop();
  }
  // The machine's hook, out of line: it runs at a few accesses in millions.
  [[gnu::noinline]] void reach_stop() {
    if (instants_.hook) instants_.hook(instants_.context);
  }
};

}  // namespace pc
