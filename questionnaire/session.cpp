// The session loop. Until the questionnaire's screens are in place this is a
// stand-in: it waits for keys and leaves on Alt-X by the shutdown path.
#include "platform/bios.h"
#include "questionnaire/program.h"

void main2() {
  for (;;) {
    pc::Regs r;
    r.ax = 0x0000;
    r = pc::int86(0x16, r);
    if (r.al() == 0 && r.ah() == 0x2D) shutdown("Thanks You.....", 1);  // Alt-X
  }
}
