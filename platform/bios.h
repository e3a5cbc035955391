// Software interrupts and port I/O as a DOS program issues them, on the
// installed machine.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace pc {

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool zf = false;  // zero flag on return (INT 16h 01h: set = no key waiting)

  uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx & 0xFF); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void set_bl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
};

// INT 10h (video) and INT 16h (keyboard); other vectors return the
// registers unchanged.
Regs int86(uint8_t vector, Regs in);

PC_HOT void outportb(uint16_t port, uint8_t value) { machine().out(port, value); }
// OUT DX, AX: the low byte to the port, the high byte to the next one.
PC_HOT void outport(uint16_t port, uint16_t value) { machine().out_word(port, value); }
inline uint8_t inportb(uint16_t port) { return machine().in(port); }

}  // namespace pc
