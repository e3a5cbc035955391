// Register programming of the planar adapter as the raster routines do it:
// one OUT DX, AX per register (index in the low byte, value in the high).
#pragma once

#include <cstdint>

#include "platform/bios.h"

namespace vga_ports {

inline void seq(uint8_t index, uint8_t value) { pc::outport(0x3C4, static_cast<uint16_t>(value << 8 | index)); }
inline void gc(uint8_t index, uint8_t value) { pc::outport(0x3CE, static_cast<uint16_t>(value << 8 | index)); }

inline void map_mask(uint8_t v) { seq(2, v); }
inline void set_reset(uint8_t v) { gc(0, v); }
inline void enable_set_reset(uint8_t v) { gc(1, v); }
inline void function(uint8_t v) { gc(3, v); }
inline void read_map(uint8_t v) { gc(4, v); }
inline void mode(uint8_t v) { gc(5, v); }
inline void bit_mask(uint8_t v) { gc(8, v); }

}  // namespace vga_ports
