// A fresh VGA machine in its 640 x 480 mode, installed for one benchmark
// with the host the run chose: the routines are measured as people run
// them, with a host asking for the machine at its instants.
#pragma once

#include <cstdint>
#include <memory>

#include "frontends/common/recording.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "platform/machine.h"

namespace bench {

// `frames`: a host that asks for the machine at each 60 Hz frame of virtual
// time and looks whether the picture changed, as the window does;
// `recorder`: a recording's host, sampling the picture for a GIF.
enum class HostKind : uint8_t { kFrames, kRecorder };
HostKind& host_kind();
const char* host_name(HostKind kind);

class BenchHost : public pc::Host {
 public:
  explicit BenchHost(HostKind kind) : kind_(kind) {}
  uint64_t next_instant(const pc::Machine& m) override;
  void tick(pc::Machine& m) override;
  void standard_output(pc::Machine&, std::string_view) override {}
  void standard_error(pc::Machine&, std::string_view) override {}

 private:
  HostKind kind_;
  uint64_t next_frame_ns_ = 0;
  int samples_ = 0;
  std::unique_ptr<recorder::Recording> recording_ = std::make_unique<recorder::Recording>();
};

struct VgaMachine {
  pc::Machine machine{pc::vga_profile()};
  pc::MachineScope scope{machine};
  BenchHost host{host_kind()};
  VgaMachine() {
    reset_library_state();
    INIT_MODE(0);
    machine.set_host(&host);
  }
  ~VgaMachine() { machine.set_host(nullptr); }
};

}  // namespace bench
