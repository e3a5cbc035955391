// Test support: a fresh modelled PC per test with the library's globals as
// at process start, and pixel read-back for both adapter families.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/machine.h"

namespace testing_support {

// A host for tests that feeds queued keystrokes and records output.
class TestHost : public pc::Host {
 public:
  std::vector<pc::KeyEvent> keys;
  std::size_t next = 0;
  std::string out, err;
  std::optional<pc::KeyEvent> key_wanted(pc::Machine&) override;
  void standard_output(pc::Machine&, std::string_view b) override { out.append(b); }
  void standard_error(pc::Machine&, std::string_view b) override { err.append(b); }
};

// Thrown by TestHost when it has no keys left.
struct OutOfKeys {};

class MachineTest : public ::testing::Test {
 protected:
  explicit MachineTest(pc::Profile profile = pc::vga_profile());
  ~MachineTest() override;

  // Replaces the machine by a fresh one of another profile.
  void use_profile(const pc::Profile& profile);

  pc::Machine& machine() { return *machine_; }
  // Colour (0..15; Hercules 15 lit, 0 dark) of pixel (x, line) in the
  // current graphics mode's layout.
  int pixel(int x, int line) const;
  // Count of pixels of colour c in the pixel rectangle [x1, x2) x [y1, y2).
  int count(int x1, int y1, int x2, int y2, int c) const;
  // The x of every pixel of colour c on line y of a 640-pixel line, left to
  // right, and the run a, a + 1, ..., b to compare such a list with.
  std::vector<int> lit(int y, int c) const;
  static std::vector<int> range(int a, int b);
  // Every pixel of the current mode's grid, line by line.
  std::vector<int> screen_pixels() const;
  // Random bytes (from `seed`) over the whole of the current adapter's video
  // memory, so that every write and every moved line shows.
  void fill_with_noise(uint32_t seed);
  TestHost host;

 private:
  std::unique_ptr<pc::Machine> machine_;
  pc::Machine* previous_;
};

}  // namespace testing_support
