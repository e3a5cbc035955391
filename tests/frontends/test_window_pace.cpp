// The pace a window shows: the window keeps real time in step with the
// virtual clock (test_pacing), so what the program does in virtual time is
// what a person sees. Here: the editors' cursor blinks at a human rate, on
// every adapter.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/common/keyscript.h"
#include "frontends/common/run.h"

namespace {

// Types the title key, then lets the program wait in the name field with no
// key for `wait_ns` of virtual time, noting when the picture changed.
class BlinkWatcher : public pc::Host {
 public:
  explicit BlinkWatcher(uint64_t wait_ns) : wait_ns_(wait_ns) {}
  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    if (!typed_) {
      typed_ = true;
      return keyscript::parse("x")[0].key;
    }
    if (start_ns_ == 0) start_ns_ = m.now_ns();
    if (m.take_frame_dirty()) changes.push_back(m.now_ns());
    if (m.now_ns() - start_ns_ > wait_ns_) throw frontend::HostStop{0, ""};
    return std::nullopt;
  }
  void standard_output(pc::Machine&, std::string_view) override {}
  std::vector<uint64_t> changes;

 private:
  uint64_t wait_ns_;
  uint64_t start_ns_ = 0;
  bool typed_ = false;
};

TEST(WindowPace, CursorBlinksTwoToFourTimesASecond) {
  for (const char* adapter : {"vga", "ega", "hercules"}) {
    pc::Machine machine(*pc::profile_by_name(adapter));
    BlinkWatcher host(3'000'000'000);
    frontend::run_program(machine, host, nullptr);
    // The first change is the details screen taking the key; from then on
    // every change is the cursor turning on or off.
    ASSERT_GE(host.changes.size(), 10u) << adapter;
    std::vector<double> phases_ms;
    for (std::size_t k = 2; k < host.changes.size(); ++k)
      phases_ms.push_back(static_cast<double>(host.changes[k] - host.changes[k - 1]) / 1e6);
    for (double p : phases_ms) {
      // On and off make one blink: 2 to 4 Hz is a phase of 125 to 250 ms.
      EXPECT_GE(p, 125) << adapter;
      EXPECT_LE(p, 250) << adapter;
    }
  }
}

}  // namespace
