#include "bench/fixture.h"

namespace bench {

HostKind& host_kind() {
  static HostKind kind = HostKind::kFrames;
  return kind;
}

const char* host_name(HostKind kind) { return kind == HostKind::kRecorder ? "recorder" : "frames"; }

uint64_t BenchHost::next_instant(const pc::Machine&) {
  return kind_ == HostKind::kRecorder ? recording_->next_instant() : next_frame_ns_;
}

void BenchHost::tick(pc::Machine& m) {
  if (kind_ == HostKind::kFrames) {
    next_frame_ns_ = m.now_ns() + 1'000'000'000 / 60;
    m.take_frame_dirty();
    return;
  }
  recording_->sample(m);
  // A benchmark runs for many seconds of virtual time: the recording is
  // made into nothing now and then and begun again, so that its frames do
  // not pile up.
  if (++samples_ < 2'000) return;
  recording_->finish(m, [](std::span<const uint8_t>) {});
  recording_ = std::make_unique<recorder::Recording>();
  samples_ = 0;
}

}  // namespace bench
