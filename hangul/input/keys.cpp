// Key codes, KEY_GETC and the line-edit state.
#include "hangul/input/input.h"

#include "platform/bios.h"

namespace hgl {
LineEdit edit;
}  // namespace hgl

int shift_state() {
  pc::Regs r;
  r.set_ah(0x02);
  return pc::int86(0x16, r).al() & 0x7F;
}

bool bios_key_waiting() {
  pc::Regs r;
  r.set_ah(0x01);
  // ZF set means no key is waiting. A waiting key is only peeked at and stays queued, so
  // bios_read_key still gets it.
  return !pc::int86(0x16, r).zf;
}

i16 bios_read_key() {
  pc::Regs r;
  r.set_ah(0x00);
  r = pc::int86(0x16, r);
  return key_code(r.al(), r.ah());
}

i16 KEY_GETC() {
  while (!bios_key_waiting()) {
  }
  return bios_read_key();
}
