#include "frontends/common/run.h"

#include "questionnaire/program.h"
#include "hangul/library.h"

namespace frontend {

int run_program(pc::Machine& machine, pc::Host& host, std::string* message) {
  pc::MachineScope scope(machine);
  machine.set_host(&host);
  reset_library_state();  // a fresh process
  int status = 0;
  try {
    program_main();
  } catch (const pc::ProcessExit& e) {
    status = e.status;
  } catch (const HostStop& e) {
    status = e.status;
    if (message) *message = e.message;
  }
  machine.set_host(nullptr);
  return status;
}

}  // namespace frontend
