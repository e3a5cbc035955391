// Adapter detection through the video BIOS.
#include "hangul/display/display.h"
#include "platform/bios.h"

i16 CARD_CHECK() {
  pc::Regs r;
  // Display combination code: only VGA BIOSes know it.
  r.ax = 0x1A00;
  r = pc::int86(0x10, r);
  if (r.al() == 0x1A) {
    switch (r.bl()) {
      case 0x08: return 1;  // VGA, analogue colour display
      case 0x04: return 2;  // EGA, colour display
      default: return -1;
    }
  }
  // EGA information: an EGA BIOS changes BH.
  r = {};
  r.ax = 0x1200;
  r.bx = 0x4410;
  r = pc::int86(0x10, r);
  if (r.bh() != 0x44) return 2;
  // Otherwise only a card in monochrome text mode 7 counts, as Hercules.
  r = {};
  r.ax = 0x0F00;
  r = pc::int86(0x10, r);
  return r.al() == 7 ? 3 : -1;
}
