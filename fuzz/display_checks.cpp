#include "fuzz/display_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

namespace display_checks {

namespace {

bool hercules_layout() { return hgl::display.MODE_FLAG == 1; }

std::size_t grid_width() { return static_cast<uint16_t>(hgl::display.X_WIDTH_MAX); }
std::size_t grid_height() { return static_cast<uint16_t>(hgl::display.Y_HEIGHT_MAX); }

// Bytes of each Hercules bank and of the planar plane the shown picture takes.
std::size_t herc_bank_bytes(std::size_t X, std::size_t Y) { return std::min<std::size_t>(2 * Y * X, 0x2000); }
std::size_t planar_cells(std::size_t X, std::size_t Y) { return std::min<std::size_t>(8 * Y * X, 0x10000); }

}  // namespace

void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool shown(uint32_t a) {
  const uint32_t X = static_cast<uint16_t>(hgl::display.X_WIDTH_MAX),
                 Y = static_cast<uint16_t>(hgl::display.Y_HEIGHT_MAX);
  if (hercules_layout()) return a < 0x8000 && (a & 0x1FFF) < 2 * Y * X;
  return a < 8 * Y * X;
}

int hidden_rows_end() {
  const int X = hgl::display.X_WIDTH_MAX, Y = hgl::display.Y_HEIGHT_MAX;
  if (X <= 0 || Y <= 0) return Y;
  if (hercules_layout()) return kYTableEntries;
  return std::min(kYTableEntries, 0x10000 / (8 * X));
}

void check_row_table() {
  const int X = hgl::display.X_WIDTH_MAX, Y = hgl::display.Y_HEIGHT_MAX;
  if (X <= 0 || Y <= 0 || X > 100 || Y > 75) return;  // no graphics grid set yet
  // The check depends on the grid, the layout and the table alone: a table
  // found sound for the same grid and layout needs no second look (most
  // mode switches of a run set one of a few grids).
  struct Checked {
    int X, Y;
    bool hercules;
    u16 rows[kYTableEntries];
  };
  static Checked last{};
  if (last.X == X && last.Y == Y && last.hercules == hercules_layout() &&
      std::memcmp(last.rows, hgl::display.Y_TABLE, sizeof last.rows) == 0)
    return;
  for (int r = Y; r < kYTableEntries; ++r) {
    if (hercules_layout()) {
      u16 line = hgl::display.Y_TABLE[r];
      for (int l = 0; l < 8; ++l, line = herc_next_line(line, hgl::display.X_WIDTH_MAX))
        for (int b = 0; b < X; b += X - 1)
          if (shown(static_cast<u16>(line + b))) fail("a row past the grid lies in the shown picture (Hercules)");
    } else {
      uint32_t first = hgl::display.Y_TABLE[r], last_byte = first + 8u * static_cast<uint32_t>(X) - 1;
      if (shown(first) || last_byte >= 0x10000) fail("a row past the grid lies in the shown picture (planar)");
    }
  }
  last.X = X;
  last.Y = Y;
  last.hercules = hercules_layout();
  std::memcpy(last.rows, hgl::display.Y_TABLE, sizeof last.rows);
}

void Picture::take(const pc::Machine& m) {
  hercules_ = hercules_layout();
  width_ = grid_width();
  height_ = grid_height();
  if (hercules_) {
    const std::size_t n = herc_bank_bytes(width_, height_);
    const uint8_t* p = m.hercules().memory();
    herc_.resize(4 * n);
    for (std::size_t bank = 0; bank < 4; ++bank) std::memcpy(herc_.data() + bank * n, p + 0x2000 * bank, n);
  } else {
    const uint32_t* p = m.planar().memory();
    planar_.assign(p, p + planar_cells(width_, height_));
  }
}

bool Picture::unchanged(const pc::Machine& m) const {
  // A call that changed the grid or the adapter family changed the picture.
  if (hercules_ != hercules_layout() || width_ != grid_width() || height_ != grid_height()) return false;
  if (hercules_) {
    const std::size_t n = herc_bank_bytes(width_, height_);
    const uint8_t* p = m.hercules().memory();
    for (std::size_t bank = 0; bank < 4; ++bank)
      if (std::memcmp(herc_.data() + bank * n, p + 0x2000 * bank, n) != 0) return false;
    return true;
  }
  return std::memcmp(planar_.data(), m.planar().memory(), planar_.size() * sizeof(uint32_t)) == 0;
}

}  // namespace display_checks
