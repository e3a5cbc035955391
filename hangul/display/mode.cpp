// Mode setup: the BIOS modes and takeover codes of the planar adapters, the
// Hercules CRTC programming, and the return to text mode.
#include <algorithm>
#include <iterator>

#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "platform/bios.h"

namespace {

// CRTC registers 0..13 and the mode-control value of the two Hercules modes.
struct HercRegisterSet {
  uint8_t crtc[14];
  uint8_t mode_control;
};
constexpr HercRegisterSet kHercSetA = {  // 640 x 400
    {0x31, 0x28, 0x29, 0x08, 0x68, 0x02, 0x64, 0x65, 0x02, 0x03, 0x02, 0x01, 0x00, 0x00},
    0x1E};
constexpr HercRegisterSet kHercSetB = {  // 720 x 348
    {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00},
    0x0A};

void bios_set_mode(i16 mode) {
  pc::Regs r;
  r.ax = static_cast<uint16_t>(mode & 0xFF);  // AH = 00h
  pc::int86(0x10, r);
}

// Every mode switch fills every entry of the table, so no row keeps an
// entry of an earlier mode. Rows past the grid fall into video memory the
// mode does not show, so a layout made for more rows than the adapter has
// draws its lower part out of sight, harmlessly; when that memory holds
// fewer whole rows than the table has left, the later rows start again at
// the first row past the grid.
//
// Planar rows lie linearly, 8 lines of X_WIDTH_MAX bytes each; the hidden
// rows are those that fit whole below the grid in the 64 KiB plane.
void fill_planar_rows() {
  const uint32_t row_bytes = 8u * static_cast<uint32_t>(hgl::display.X_WIDTH_MAX);
  const int grid = hgl::display.Y_HEIGHT_MAX;
  const int fitting = row_bytes ? static_cast<int>(0x10000u / row_bytes) : kYTableEntries;
  const int hidden = std::max(fitting - grid, 1);
  for (int r = 0; r < kYTableEntries; ++r) {
    int place = r <= grid ? r : grid + (r - grid) % hidden;
    hgl::display.Y_TABLE[r] = static_cast<u16>(static_cast<uint32_t>(place) * row_bytes);
  }
}

// Hercules rows of the grid lie in the shown page 0; the rows after them
// continue in page 1 from its top, as many as its banks hold whole (see
// herc_line_offset).
void fill_hercules_rows() {
  const uint32_t row_bytes = 2u * static_cast<uint32_t>(hgl::display.X_WIDTH_MAX);
  const int hidden = herc_page1_rows_per_bank(hgl::display.X_WIDTH_MAX) / 2;
  for (int r = 0; r < kYTableEntries; ++r) {
    if (r < hgl::display.Y_HEIGHT_MAX) hgl::display.Y_TABLE[r] = static_cast<u16>(static_cast<uint32_t>(r) * row_bytes);
    else
      hgl::display.Y_TABLE[r] =
          static_cast<u16>(kHercPage1 + static_cast<uint32_t>((r - hgl::display.Y_HEIGHT_MAX) % hidden) * row_bytes);
  }
}

// The codes MODE_VGA takes and the grid each gives (columns of 8 pixels,
// rows of 8 lines; 0 columns: text mode, which keeps the grid). A takeover
// code sets no mode and clears nothing: the program has set the mode itself.
struct PlanarMode {
  i16 code;
  i16 columns, rows;
  bool takeover;
};
constexpr PlanarMode kPlanarModes[] = {
    {kModeVga640x480, 80, 60, false},    //
    {kModeEga640x350, 80, 44, false},    //
    {kModeEga640x200, 80, 25, false},    //
    {kModeSvga800x600, 100, 75, false},  //
    {kModeColourText, 0, 0, false},      //
    {kModeTakeoverVga, 80, 60, true},    //
    {kModeTakeoverEga, 80, 44, true},    //
};

// After a mode set: the raster routines draw for the adapter family
// (`mode_flag`: 0 planar, 1 Hercules) and the text window is the whole grid.
i16 use_grid(i16 mode_flag) {
  hgl::display.MODE_FLAG = mode_flag;
  hgl::text_window.Wxe = hgl::display.X_WIDTH_MAX;
  hgl::text_window.Wye = hgl::display.Y_HEIGHT_MAX;
  return 0;
}

}  // namespace

i16 MODE_VGA(i16 mode) {
  const PlanarMode* m = std::find_if(std::begin(kPlanarModes), std::end(kPlanarModes),
                                     [mode](const PlanarMode& p) { return p.code == mode; });
  if (m == std::end(kPlanarModes)) return -1;
  if (m->columns != 0) {
    hgl::display.X_WIDTH_MAX = m->columns;
    hgl::display.Y_HEIGHT_MAX = m->rows;
  }
  fill_planar_rows();
  if (!m->takeover) {
    bios_set_mode(mode);
    if (mode != kModeColourText)
      BOX_FILL_V(0, 0, hgl::display.X_WIDTH_MAX, hgl::display.Y_HEIGHT_MAX, hgl::display.COLORB);
  }
  return use_grid(0);
}

i16 MODE_HGC(i16 mode) {
  if (mode != kModeHgc720x348 && mode != kModeHgc640x400 && mode != kModeMonoText && mode != kModeTakeoverHgc)
    return -1;
  if (mode == kModeMonoText) {
    bios_set_mode(kModeMonoText);
    return 0;
  }
  if (mode == kModeTakeoverHgc) {
    hgl::display.X_WIDTH_MAX = 90;
    hgl::display.Y_HEIGHT_MAX = 44;
    hgl::text_window.Wxe = 80;
    hgl::text_window.Wye = 44;
    hgl::display.MODE_FLAG = 1;
    fill_hercules_rows();
    return 0;
  }
  const HercRegisterSet& set = mode == kModeHgc640x400 ? kHercSetA : kHercSetB;
  hgl::display.X_WIDTH_MAX = mode == kModeHgc640x400 ? 80 : 90;
  hgl::display.Y_HEIGHT_MAX = mode == kModeHgc640x400 ? 50 : 44;
  pc::outportb(0x3B8, 0x00);  // display off while reprogramming
  for (uint8_t r = 0; r < 14; ++r) {
    pc::outportb(0x3B4, r);
    pc::outportb(0x3B5, set.crtc[r]);
  }
  pc::outportb(0x3B8, set.mode_control);
  fill_hercules_rows();
  BOX_FILL_H(0, 0, hgl::display.X_WIDTH_MAX, hgl::display.Y_HEIGHT_MAX, hgl::display.COLORB);
  return use_grid(1);
}

i16 INIT_MODE(i16 bk) {
  switch (CARD_CHECK()) {
    case 1:
      hgl::display.MODE_MEM = 3;
      hgl::display.COLORB = bk;
      MODE_VGA(kModeVga640x480);
      return 0;
    case 2:
      hgl::display.MODE_MEM = 3;
      hgl::display.COLORB = bk;
      MODE_VGA(kModeEga640x350);
      return 0;
    case 3:
      hgl::display.MODE_MEM = 7;
      hgl::display.COLORB = bk;
      MODE_HGC(kModeHgc640x400);
      hgl::display.COLORT = bk < 14 ? 15 : 0;
      hgl::display.COLORB = hgl::display.COLORT == 15 ? 0 : 15;
      return 0;
    default: return -1;
  }
}

i16 BORLAND_MODE() {
  switch (CARD_CHECK()) {
    case 1:
      hgl::display.MODE_MEM = 3;
      MODE_VGA(kModeTakeoverVga);
      return 0;
    case 2:
      hgl::display.MODE_MEM = 3;
      MODE_VGA(kModeTakeoverEga);
      return 0;
    case 3:
      hgl::display.MODE_MEM = 7;
      MODE_HGC(kModeTakeoverHgc);
      return 0;
    default: return -1;
  }
}

void CLOSE_MODE() { bios_set_mode(static_cast<i16>(hgl::display.MODE_MEM & 0xFF)); }
