/*
 * Gives each test its own modelled PC, made the program-wide installed machine while the fixture
 * lives, and reads its video memory back as colours. The constructor installs the machine and
 * attaches the host before it resets the library's state. The pixel queries all go through
 * pixel(), which follows the library's current mode, so a test sets the mode first.
 */
#include "tests/support/fixture.h"

#include <random>

#include "hangul/display/display.h"
#include "hangul/library.h"

namespace testing_support {

// Running dry throws instead of returning nothing: an unanswered poll would let a loop waiting for
// a key spin for ever.
std::optional<pc::KeyEvent> TestHost::key_wanted(pc::Machine&) {
  if (next < keys.size()) return keys[next++];
  throw OutOfKeys{};
}

MachineTest::MachineTest(pc::Profile profile)
    : machine_(std::make_unique<pc::Machine>(profile)), previous_(pc::installed.machine) {
  pc::installed.machine = machine_.get();
  machine_->set_host(&host);
  reset_library_state();
}

MachineTest::~MachineTest() { pc::installed.machine = previous_; }

// previous_ stays as it was, so the destructor still reinstalls the machine from before the
// fixture. Keys queued in the host stay queued too.
void MachineTest::use_profile(const pc::Profile& profile) {
  machine_ = std::make_unique<pc::Machine>(profile);
  pc::installed.machine = machine_.get();
  machine_->set_host(&host);
  reset_library_state();
}

int MachineTest::pixel(int x, int line) const {
  if (hgl::display.MODE_FLAG == 1) {
    // Lines are interleaved over four banks of 0x2000 bytes. With 80 bytes a line, pixel (10, 5)
    // is in bank 1, at 0x2000 + 80 + 1 = 0x2051, bit 5.
    u16 off = static_cast<u16>(0x2000 * (line % 4) + hgl::display.X_WIDTH_MAX * (line / 4) + x / 8);
    return ((machine_->hercules().byte(off) >> (7 - x % 8)) & 1) ? 15 : 0;
  }
  return machine_->planar().pixel(x, line, hgl::display.X_WIDTH_MAX);
}

int MachineTest::count(int x1, int y1, int x2, int y2, int c) const {
  int n = 0;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) n += pixel(x, y) == c;
  return n;
}

std::vector<int> MachineTest::lit(int y, int c) const {
  std::vector<int> xs;
  for (int x = 0; x < 640; ++x)
    if (pixel(x, y) == c) xs.push_back(x);
  return xs;
}

std::vector<int> MachineTest::range(int a, int b) {
  std::vector<int> v;
  for (int x = a; x <= b; ++x) v.push_back(x);
  return v;
}

std::vector<int> MachineTest::screen_pixels() const {
  std::vector<int> s;
  for (int y = 0; y < 8 * hgl::display.Y_HEIGHT_MAX; ++y)
    for (int x = 0; x < 8 * hgl::display.X_WIDTH_MAX; ++x) s.push_back(pixel(x, y));
  return s;
}

void MachineTest::fill_with_noise(uint32_t seed) {
  std::mt19937 rng(seed);
  for (uint32_t off = 0; off < 0x10000; ++off) {
    // One draw serves one offset; on the planar adapter its four bytes go to the four planes.
    uint32_t r = static_cast<uint32_t>(rng());
    if (hgl::display.MODE_FLAG == 1) {
      machine_->hercules().set_byte(static_cast<uint16_t>(off), static_cast<uint8_t>(r));
    } else {
      for (int k = 0; k < 4; ++k)
        machine_->planar().set_plane_byte(k, static_cast<uint16_t>(off), static_cast<uint8_t>(r >> (8 * k)));
    }
  }
}

}  // namespace testing_support
