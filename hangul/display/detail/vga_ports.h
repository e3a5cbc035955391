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

  PC_HOT void seq(uint8_t index, uint8_t value) { m_.out_word(0x3C4, static_cast<uint16_t>(value << 8 | index)); }
  PC_HOT void gc(uint8_t index, uint8_t value) { m_.out_word(0x3CE, static_cast<uint16_t>(value << 8 | index)); }

  PC_HOT void map_mask(uint8_t v) { seq(2, v); }
  PC_HOT void set_reset(uint8_t v) { gc(0, v); }
  PC_HOT void enable_set_reset(uint8_t v) { gc(1, v); }
  PC_HOT void function(uint8_t v) { gc(3, v); }
  PC_HOT void read_map(uint8_t v) { gc(4, v); }
  PC_HOT void mode(uint8_t v) { gc(5, v); }
  PC_HOT void bit_mask(uint8_t v) { gc(8, v); }

  // Whether OUTs to 3C4h..3CFh reach the planar adapter (a VGA or EGA).
  bool planar_ports() const {
    return m_.profile().adapter == pc::Adapter::kVga || m_.profile().adapter == pc::Adapter::kEga;
  }
  // Time for `words` 16-bit OUTs an adapter entry point did on our behalf.
  void charge_outs(std::size_t words) {
    m_.clock().advance(words * 2 * m_.clock().costs().port_write_ns);
    if (m_.host()) m_.tick();
  }

 private:
  pc::Machine& m_;
};
