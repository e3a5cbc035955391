// Running the program on a machine under a host, in-process.
#pragma once

#include <string>

#include "platform/machine.h"

namespace frontend {

// Thrown by a host to end the run with a status and a message for standard
// error (a key script that ran out, a window that was closed).
struct HostStop {
  int status;
  std::string message;
};

// Installs the machine and the host, runs the program to its exit and
// returns the status; a host's message is left in `message`.
int run_program(pc::Machine& machine, pc::Host& host, std::string* message);

}  // namespace frontend
