// Register programming of the planar adapter as the raster routines do it:
// one OUT DX, AX per register (index in the low byte, value in the high).
// A routine takes the machine once, so its inner loops keep it in a register.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bios.h"

class VgaPorts {
 public:
  VgaPorts() : m_(pc::machine()) {}
  pc::PlanarAdapter& planar() { return m_.planar(); }

  PC_HOT void seq(uint8_t index, uint8_t value) { m_.out_word(0x3C4, word(index, value)); }
  PC_HOT void gc(uint8_t index, uint8_t value) { m_.out_word(0x3CE, word(index, value)); }

  PC_HOT void map_mask(uint8_t v) { seq(pc::Sequencer::kMapMask, v); }
  PC_HOT void set_reset(uint8_t v) { gc(pc::GraphicsController::kSetReset, v); }
  PC_HOT void enable_set_reset(uint8_t v) { gc(pc::GraphicsController::kEnableSetReset, v); }
  PC_HOT void function(uint8_t v) { gc(pc::GraphicsController::kDataRotate, v); }
  PC_HOT void read_map(uint8_t v) { gc(pc::GraphicsController::kReadMapSelect, v); }
  PC_HOT void mode(uint8_t v) { gc(pc::GraphicsController::kGraphicsMode, v); }
  PC_HOT void bit_mask(uint8_t v) { gc(pc::GraphicsController::kBitMask, v); }

  // Whether OUTs to 3C4h..3CFh reach the planar adapter (a VGA or EGA).
  bool planar_ports() const {
    return m_.profile().adapter == pc::Adapter::kVga || m_.profile().adapter == pc::Adapter::kEga;
  }
  static constexpr uint16_t word(uint8_t index, uint8_t value) { return static_cast<uint16_t>(value << 8 | index); }

 private:
  pc::Machine& m_;
};

// True when the registers are in the rest state every planar raster routine
// leaves behind: write mode 0, bit mask FFh, function replace, set/reset
// disabled, every plane enabled.
inline bool planar_at_rest(const pc::PlanarAdapter& vga) {
  const pc::GraphicsController& gc = vga.graphics();
  return (gc.graphics_mode & 3) == 0 && gc.bit_mask == 0xFF && (gc.data_rotate & 0x18) == 0 &&
         (gc.enable_set_reset & 0x0F) == 0 && (vga.sequencer().map_mask & 0x0F) == 0x0F;
}

// The planar bitmap writer's register sequence, for glyphs and bitmaps alike,
// over a bus that carries its OUTs and accesses: function := `function`,
// set/reset := `colour`, set/reset on every plane, write mode 0; for each of
// `rows` lines of `bytes` bitmap bytes (`a` the first line's first byte,
// each line `stride` further), when `opaque` set/reset := `background`, bit
// mask := FFh, a read and a write, set/reset := `colour`; then bit mask :=
// the bitmap byte, a read and a write; at the end set/reset off, bit mask
// FFh, function replace, write mode 0.
inline constexpr std::size_t kBitmapOpeningOuts = 4, kBitmapClosingOuts = 4;
template <class Bus>
PC_HOT void bitmap_opening(Bus& bus, uint8_t function, uint8_t colour) {
  using Gc = pc::GraphicsController;
  const uint16_t opening[kBitmapOpeningOuts] = {
      VgaPorts::word(Gc::kDataRotate, function), VgaPorts::word(Gc::kSetReset, colour),
      VgaPorts::word(Gc::kEnableSetReset, 0x0F), VgaPorts::word(Gc::kGraphicsMode, 0x00)};
  bus.gc_words(opening, kBitmapOpeningOuts);
}
template <class Bus>
PC_HOT void bitmap_closing(Bus& bus) {
  using Gc = pc::GraphicsController;
  static constexpr uint16_t kClosing[kBitmapClosingOuts] = {
      VgaPorts::word(Gc::kEnableSetReset, 0x00), VgaPorts::word(Gc::kBitMask, 0xFF),
      VgaPorts::word(Gc::kDataRotate, 0x00), VgaPorts::word(Gc::kGraphicsMode, 0x00)};
  bus.gc_words(kClosing, kBitmapClosingOuts);
}
template <class Bus>
PC_HOT void bitmap_sequence(Bus& bus, uint16_t a, uint16_t stride, const uint8_t* bitmap, int rows, int bytes,
                            uint8_t function, uint8_t colour, bool opaque, uint8_t background) {
  bitmap_opening(bus, function, colour);
  bus.masked_cycles(a, stride, bitmap, rows, bytes, opaque, background, colour);
  bitmap_closing(bus);
}

// The bus of a routine that makes its OUTs one at a time through the
// machine and its accesses one at a time. The planes see the OUTs only where the adapter
// answers the planar ports.
struct SteppedBus {
  VgaPorts& ports;
  PC_HOT void gc_words(const uint16_t* words, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
      ports.gc(static_cast<uint8_t>(words[k] & 0xFF), static_cast<uint8_t>(words[k] >> 8));
  }
  PC_HOT void masked_cycles(uint16_t a, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay,
                            uint8_t background, uint8_t colour) {
    pc::PlanarAdapter& vga = ports.planar();
    for (int r = 0; r < rows; ++r, a = static_cast<uint16_t>(a + stride))
      for (int b = 0; b < bytes; ++b) {
        const uint16_t cell = static_cast<uint16_t>(a + b);
        if (underlay) {
          ports.set_reset(background);
          ports.bit_mask(0xFF);
          vga.read(cell);
          vga.write(cell, 0);
          ports.set_reset(colour);
        }
        ports.bit_mask(*masks++);
        vga.read(cell);
        vga.write(cell, 0);
      }
  }
};

// The bus of a routine that hands the whole sequence to the adapter, which
// answers the planar ports: its OUTs as REP OUTSW and its cycles as one
// batch of masked cycles (the adapter keeps their time).
struct AdapterBus {
  pc::PlanarAdapter& vga;
  PC_HOT void gc_words(const uint16_t* words, std::size_t count) { vga.out_string(0x3CE, words, count); }
  PC_HOT void masked_cycles(uint16_t a, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay,
                            uint8_t background, uint8_t colour) {
    vga.masked_cycles(a, stride, masks, rows, bytes, underlay, background, colour);
  }
};
