// A fresh VGA machine in its 640 x 480 mode, installed for one benchmark.
#pragma once

#include "hangul/display/display.h"
#include "hangul/library.h"
#include "platform/machine.h"

namespace bench {

struct VgaMachine {
  pc::Machine machine{pc::vga_profile()};
  pc::MachineScope scope{machine};
  VgaMachine() {
    reset_library_state();
    INIT_MODE(0);
  }
};

}  // namespace bench
