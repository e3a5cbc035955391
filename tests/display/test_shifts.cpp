// The four region shifts through their dispatch pairs, on the planar
// adapters and on Hercules, against a pixel model of what they must do.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::MachineTest;

enum class Op { kLeft, kRight, kUp, kDown };

struct ShiftCase {
  const char* profile;
  Op op;
  int x1, y1, x2, y2, n, colour;
};

std::string describe(const ShiftCase& c) {
  static const char* names[] = {"LEFT_S", "RIGHT_S", "UP_S", "DN_S"};
  return std::string(c.profile) + " " + names[static_cast<int>(c.op)] + "(" + std::to_string(c.x1) + ", " +
         std::to_string(c.y1) + ", " + std::to_string(c.x2) + ", " + std::to_string(c.y2) + ", " + std::to_string(c.n) +
         ", " + std::to_string(c.colour) + ")";
}

class Shifts : public MachineTest {
 protected:
  // A screen of noise, so that every moved byte is told apart.
  void start_with_noise(const char* profile) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    std::mt19937 rng(7);
    for (uint32_t off = 0; off < 0x10000; ++off) {
      if (hgl::display.MODE_FLAG == 1) {
        machine().hercules().set_byte(static_cast<uint16_t>(off), static_cast<uint8_t>(rng()));
      } else {
        uint32_t r = static_cast<uint32_t>(rng());
        for (int k = 0; k < 4; ++k)
          machine().planar().set_plane_byte(k, static_cast<uint16_t>(off), static_cast<uint8_t>(r >> (8 * k)));
      }
    }
  }
  int width() const { return 8 * hgl::display.X_WIDTH_MAX; }
  int height() const { return 8 * hgl::display.Y_HEIGHT_MAX; }
  std::vector<int> snapshot() const {
    std::vector<int> s(static_cast<std::size_t>(width() * height()));
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) s[y * width() + x] = pixel(x, y);
    return s;
  }
};

// What the fill writes at a pixel of the freed strip: a colour, or on
// Hercules the two-line pattern of a colour word above 15, whose high byte
// goes to the first line each routine fills (for the shift down, the lowest
// line of the strip).
int fill_pixel(const ShiftCase& c, bool hercules, int x, int line_in_box, int line_in_strip, int strip_lines) {
  if (!hercules) return c.colour & 15;
  u16 word = static_cast<u16>(c.colour);
  if (word < 15) return 0;
  if (word == 15) return 15;
  int k = line_in_box;  // left and right shifts fill every line of the box
  if (c.op == Op::kUp) k = line_in_strip;
  if (c.op == Op::kDown) k = strip_lines - 1 - line_in_strip;
  uint8_t byte = (k % 2) ? static_cast<uint8_t>(word & 0xFF) : static_cast<uint8_t>(word >> 8);
  return ((byte >> (7 - x % 8)) & 1) ? 15 : 0;
}

// The expected colour of pixel (x, y) after the shift.
int expected(const ShiftCase& c, bool hercules, const std::vector<int>& before, int w, int x, int y) {
  int X1 = 8 * c.x1, X2 = 8 * c.x2, Y1 = 8 * c.y1, Y2 = 8 * c.y2;
  if (x < X1 || x >= X2 || y < Y1 || y >= Y2) return before[y * w + x];
  int dx = 8 * c.n, dy = 16 * c.n;
  switch (c.op) {
    case Op::kLeft:  // content moves right
      return x < X1 + dx ? fill_pixel(c, hercules, x, y - Y1, 0, 0) : before[y * w + x - dx];
    case Op::kRight: return x >= X2 - dx ? fill_pixel(c, hercules, x, y - Y1, 0, 0) : before[y * w + x + dx];
    case Op::kUp:
      return y >= Y2 - dy ? fill_pixel(c, hercules, x, y - Y1, y - (Y2 - dy), dy) : before[(y + dy) * w + x];
    case Op::kDown: return y < Y1 + dy ? fill_pixel(c, hercules, x, y - Y1, y - Y1, dy) : before[(y - dy) * w + x];
  }
  return -1;
}

TEST_F(Shifts, MoveTheContentAndFillTheFreedStrip) {
  const ShiftCase cases[] = {
      {"vga", Op::kLeft, 10, 5, 20, 9, 1, 4},
      {"vga", Op::kLeft, 3, 7, 60, 30, 7, 14},
      {"vga", Op::kRight, 10, 5, 20, 9, 1, 4},
      {"vga", Op::kRight, 0, 0, 80, 60, 79, 9},
      {"vga", Op::kUp, 1, 16, 80, 52, 1, 0},
      {"vga", Op::kUp, 5, 3, 40, 41, 2, 13},
      {"vga", Op::kUp, 0, 0, 80, 60, 15, 2},
      {"vga", Op::kDown, 1, 16, 80, 52, 1, 0},
      {"vga", Op::kDown, 7, 9, 33, 40, 3, 11},
      {"ega", Op::kUp, 1, 3, 80, 43, 1, 1},
      {"ega", Op::kDown, 0, 0, 80, 44, 2, 6},
      {"hercules", Op::kLeft, 10, 5, 20, 9, 1, 15},
      {"hercules", Op::kLeft, 3, 7, 60, 30, 7, 0x55AA},
      {"hercules", Op::kRight, 10, 5, 20, 9, 2, 0},
      {"hercules", Op::kRight, 0, 1, 80, 49, 5, 0x0FF0},
      {"hercules", Op::kUp, 1, 16, 80, 50, 1, 0},
      {"hercules", Op::kUp, 5, 3, 41, 40, 2, 0x55AA},
      {"hercules", Op::kUp, 0, 0, 80, 50, 3, 15},
      {"hercules", Op::kDown, 1, 16, 80, 50, 1, 15},
      {"hercules", Op::kDown, 7, 9, 33, 42, 3, 0x55AA},
  };
  for (const auto& c : cases) {
    start_with_noise(c.profile);
    auto before = snapshot();
    i16 a[] = {static_cast<i16>(c.x1), static_cast<i16>(c.y1), static_cast<i16>(c.x2),
               static_cast<i16>(c.y2), static_cast<i16>(c.n),  static_cast<i16>(c.colour)};
    switch (c.op) {
      case Op::kLeft: LEFT_S(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case Op::kRight: RIGHT_S(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case Op::kUp: UP_S(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case Op::kDown: DN_S(a[0], a[1], a[2], a[3], a[4], a[5]); break;
    }
    bool herc = hgl::display.MODE_FLAG == 1;
    int w = width(), bad = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < w; ++x)
        if (pixel(x, y) != expected(c, herc, before, w, x, y) && bad++ == 0) first_x = x, first_y = y;
    EXPECT_EQ(bad, 0) << describe(c) << ": first wrong pixel (" << first_x << ", " << first_y << ")";
    if (!herc) {
      EXPECT_TRUE(planar_at_rest(machine().planar())) << describe(c);
    }
  }
}

// Nothing outside the visible rows either: the Hercules shifts step through
// the banks, and a wrong step would write into the gaps between them.
TEST_F(Shifts, HerculesShiftsStayInsideTheirLines) {
  for (Op op : {Op::kUp, Op::kDown, Op::kLeft, Op::kRight}) {
    start_with_noise("hercules");
    std::vector<uint8_t> before(0x10000);
    for (uint32_t off = 0; off < 0x10000; ++off) before[off] = machine().hercules().byte(static_cast<uint16_t>(off));
    switch (op) {
      case Op::kUp: UP_S(4, 21, 70, 33, 2, 15); break;
      case Op::kDown: DN_S(4, 21, 70, 33, 2, 15); break;
      case Op::kLeft: LEFT_S(4, 21, 70, 33, 2, 15); break;
      case Op::kRight: RIGHT_S(4, 21, 70, 33, 2, 15); break;
    }
    int changed_outside = 0;
    for (uint32_t off = 0; off < 0x10000; ++off) {
      int bank_line = (off & 0x1FFF) / 80, bank = static_cast<int>(off >> 13);
      int line = 4 * bank_line + bank, column = (off & 0x1FFF) % 80;
      bool inside = (off & 0x1FFF) < 80 * 100 && line >= 8 * 21 && line < 8 * 33 && column >= 4 && column < 70;
      if (!inside && machine().hercules().byte(static_cast<uint16_t>(off)) != before[off]) ++changed_outside;
    }
    EXPECT_EQ(changed_outside, 0) << static_cast<int>(op);
  }
}

}  // namespace
