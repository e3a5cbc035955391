#include "frontends/common/run.h"

#include "questionnaire/program.h"
#include "hangul/library.h"

#include <iostream>

namespace frontend {

std::unique_ptr<FileTranscript> FileTranscript::open(const std::string& path) {
  auto t = std::make_unique<FileTranscript>();
  t->out_.open(path, std::ios::binary | std::ios::trunc);
  if (!t->out_) {
    std::cerr << "ossendra: cannot write transcript " << path << "\n";
    return nullptr;
  }
  return t;
}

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
