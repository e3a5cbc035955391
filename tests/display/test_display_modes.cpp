// Adapter detection and mode setup on every machine profile.
#include <gtest/gtest.h>

#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"
#include "platform/bios.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::MachineTest;

// Runs the mode calls against a simulated machine and checks both sides of the result: the
// library's state in hgl::display and hgl::text_window, and the adapter's own mode, size and
// pixels. A test picks its adapter with use_profile, which has to come before the mode call
// because detection looks at the machine in force. Tests that name no profile run on the fixture's
// default machine, which behaves as a 640 by 480 VGA. Several tests expect zeroed library fields
// after use_profile, so they also rely on that state not carrying over.
class DisplayModes : public MachineTest {};

struct CardCase {
  const char* profile;
  // Expected CARD_CHECK result: 1 for VGA, 2 for EGA, 3 for Hercules, -1 when no usable adapter is
  // found. A monochrome VGA counts as -1, while a monochrome EGA is still 2.
  int card;
};

TEST_F(DisplayModes, CardCheckPerProfile) {
  const CardCase cases[] = {{"vga", 1}, {"vga-mono", -1}, {"ega", 2}, {"ega-mono", 2}, {"hercules", 3}, {"none", -1}};
  for (const auto& c : cases) {
    use_profile(*pc::profile_by_name(c.profile));
    EXPECT_EQ(CARD_CHECK(), c.card) << c.profile;
  }
}

TEST_F(DisplayModes, InitModeVga) {
  ASSERT_EQ(INIT_MODE(0), 0);
  EXPECT_EQ(hgl::display.X_WIDTH_MAX, 80);
  EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 60);
  // Y_TABLE holds the byte offset of each cell row: 8 pixel lines of 80 bytes make 640. Entry 60
  // is one past the last row, 60 * 640 = 38400, so a box's exclusive bottom edge can be looked up
  // too.
  EXPECT_EQ(hgl::display.Y_TABLE[1], 640);
  EXPECT_EQ(hgl::display.Y_TABLE[60], 38400);
  EXPECT_EQ(hgl::display.MODE_FLAG, 0);
  EXPECT_EQ(hgl::display.MODE_MEM, 3);
  EXPECT_EQ(hgl::text_window.Wxe, 80);
  EXPECT_EQ(hgl::text_window.Wye, 60);
  EXPECT_EQ(machine().visible_width(), 640);
  EXPECT_EQ(machine().visible_height(), 480);
  EXPECT_EQ(count(0, 0, 640, 480, 0), 640 * 480);
  EXPECT_TRUE(planar_at_rest(machine().planar()));
}

TEST_F(DisplayModes, InitModeClearsToBackground) {
  ASSERT_EQ(INIT_MODE(4), 0);
  EXPECT_EQ(hgl::display.COLORB, 4);
  EXPECT_EQ(count(0, 0, 640, 480, 4), 640 * 480);
}

TEST_F(DisplayModes, InitModeEga) {
  // A monochrome display on an EGA is found through the EGA information
  // call and gets the same colour mode 10h.
  for (const char* profile : {"ega", "ega-mono"}) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0) << profile;
    EXPECT_EQ(machine().video_mode(), 0x10) << profile;
    EXPECT_EQ(hgl::display.X_WIDTH_MAX, 80) << profile;
    // 350 lines are 43.75 cells, and the grid rounds up to 44, so the last cell row reaches two
    // lines below the visible picture.
    EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 44) << profile;
    EXPECT_EQ(hgl::display.Y_TABLE[44], 28160) << profile;
    EXPECT_EQ(hgl::display.MODE_MEM, 3) << profile;
    EXPECT_EQ(hgl::display.MODE_FLAG, 0) << profile;
    EXPECT_EQ(machine().visible_height(), 350) << profile;
  }
}

struct HercInit {
  int bk;
  int lit;  // expected screen
  int colort, colorb;
};

TEST_F(DisplayModes, InitModeHercules) {
  // Backgrounds 14 and 15 both store COLORT 0 and COLORB 15, but only 15 lights the screen; 14
  // clears it dark. The stored colours alone therefore don't tell what the clear painted.
  const HercInit cases[] = {{1, 0, 15, 0}, {14, 0, 0, 15}, {15, 15, 0, 15}, {0, 0, 15, 0}};
  for (const auto& c : cases) {
    use_profile(*pc::profile_by_name("hercules"));
    ASSERT_EQ(INIT_MODE(static_cast<i16>(c.bk)), 0);
    EXPECT_EQ(hgl::display.X_WIDTH_MAX, 80);
    EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 50);
    // Hercules lines are spread over four banks, so the 8 lines of a cell take two 80-byte rows in
    // each bank: 160 instead of the planar 640.
    EXPECT_EQ(hgl::display.Y_TABLE[1], 160);
    EXPECT_EQ(hgl::display.MODE_FLAG, 1);
    EXPECT_EQ(hgl::display.MODE_MEM, 7);
    EXPECT_EQ(hgl::display.COLORT, c.colort) << c.bk;
    EXPECT_EQ(hgl::display.COLORB, c.colorb) << c.bk;
    EXPECT_EQ(count(0, 0, 640, 400, c.lit), 640 * 400) << c.bk;
    EXPECT_EQ(machine().visible_width(), 640);
    EXPECT_EQ(machine().visible_height(), 400);
  }
}

TEST_F(DisplayModes, NoAdapterChangesNothing) {
  for (const char* p : {"vga-mono", "none"}) {
    use_profile(*pc::profile_by_name(p));
    EXPECT_EQ(INIT_MODE(5), -1) << p;
    // The requested background 5 must not be stored when detection fails.
    EXPECT_EQ(hgl::display.COLORB, 0);
    EXPECT_EQ(hgl::display.X_WIDTH_MAX, 0);
    EXPECT_EQ(BORLAND_MODE(), -1);
    // The std::string makes this compare text; two plain char pointers would compare addresses.
    EXPECT_EQ(machine().video_mode(), p == std::string("none") ? 3 : 7);
  }
}

TEST_F(DisplayModes, BorlandModeAdoptsWithoutClearing) {
  // A marker byte in video memory: INIT_MODE would clear it, the takeover has to leave it.
  machine().planar().set_plane_byte(0, 0, 0xAA);
  ASSERT_EQ(BORLAND_MODE(), 0);
  EXPECT_EQ(hgl::display.X_WIDTH_MAX, 80);
  EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 60);
  EXPECT_EQ(machine().planar().plane_byte(0, 0), 0xAA);

  use_profile(*pc::profile_by_name("ega"));
  ASSERT_EQ(BORLAND_MODE(), 0);
  EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 44);
  EXPECT_EQ(hgl::text_window.Wxe, 80);  // set for the EGA takeover too
  EXPECT_EQ(hgl::text_window.Wye, 44);

  use_profile(*pc::profile_by_name("hercules"));
  ASSERT_EQ(BORLAND_MODE(), 0);
  // The takeover assumes the 720 by 348 layout, 90 cells by 43.5 rounded up to 44, unlike
  // INIT_MODE's 80 by 50. The text window still stays 80 wide.
  EXPECT_EQ(hgl::display.X_WIDTH_MAX, 90);
  EXPECT_EQ(hgl::text_window.Wxe, 80);
  EXPECT_EQ(hgl::text_window.Wye, 44);
  EXPECT_EQ(hgl::display.MODE_FLAG, 1);
  EXPECT_EQ(hgl::display.MODE_MEM, 7);
}

TEST_F(DisplayModes, ModeCodes) {
  EXPECT_EQ(MODE_VGA(0x13), -1);
  EXPECT_EQ(MODE_HGC(-47), -1);
  // Refused codes return -1 before touching the grid.
  EXPECT_EQ(hgl::display.X_WIDTH_MAX, 0);
  ASSERT_EQ(MODE_VGA(0x0E), 0);
  EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 25);
  EXPECT_EQ(machine().visible_height(), 200);
  ASSERT_EQ(MODE_VGA(3), 0);  // text mode keeps the grid
  EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 25);
  EXPECT_EQ(machine().video_mode(), 3);
}

TEST_F(DisplayModes, Mode29hOnlyWhereOffered) {
  ASSERT_EQ(MODE_VGA(0x29), 0);  // a plain VGA ignores the mode: not detected
  // Success and the 100-column grid are reported although the adapter stays in mode 3, so a return
  // of 0 doesn't prove that the mode took effect.
  EXPECT_EQ(hgl::display.X_WIDTH_MAX, 100);
  EXPECT_EQ(machine().video_mode(), 3);
  use_profile(pc::svga_profile());
  ASSERT_EQ(MODE_VGA(0x29), 0);
  EXPECT_EQ(machine().video_mode(), 0x29);
  EXPECT_EQ(machine().visible_width(), 800);
  // 800 pixels are 100 bytes a line, so a cell row takes 800 bytes and 75 rows take 60000.
  EXPECT_EQ(hgl::display.Y_TABLE[75], 60000);
}

TEST_F(DisplayModes, HerculesRegisterSets) {
  use_profile(*pc::profile_by_name("hercules"));
  ASSERT_EQ(MODE_HGC(-45), 0);
  EXPECT_EQ(hgl::display.X_WIDTH_MAX, 90);
  EXPECT_EQ(hgl::display.Y_HEIGHT_MAX, 44);
  EXPECT_EQ(machine().hercules().mode_control(), 0x0A);
  // 0x2D is 45 characters of 16 pixels each, which gives the 720 checked below.
  EXPECT_EQ(machine().hercules().crtc(1), 0x2D);
  EXPECT_EQ(machine().visible_width(), 720);
  EXPECT_EQ(machine().visible_height(), 348);
  ASSERT_EQ(MODE_HGC(-44), 0);
  EXPECT_EQ(machine().hercules().mode_control(), 0x1E);
  EXPECT_EQ(machine().hercules().config(), 0);  // the configuration port is left alone
  EXPECT_EQ(machine().hercules().crtc(4), 0x68);
  EXPECT_EQ(machine().hercules().crtc(10), 0x02);
}

TEST_F(DisplayModes, CloseModeRestoresText) {
  ASSERT_EQ(INIT_MODE(0), 0);
  CLOSE_MODE();
  EXPECT_EQ(machine().video_mode(), 3);
  use_profile(*pc::profile_by_name("hercules"));
  ASSERT_EQ(INIT_MODE(0), 0);
  EXPECT_TRUE(machine().hercules().graphics());
  CLOSE_MODE();
  EXPECT_FALSE(machine().hercules().graphics());
}

TEST_F(DisplayModes, CloseModeReturnsEveryProfileToText) {
  // INIT_MODE leaves MODE_MEM at 3 on ega-mono as well, yet the machine ends in mode 7 there, so
  // the final text mode can't be predicted from MODE_MEM alone.
  const std::pair<const char*, int> cases[] = {{"vga", 3}, {"ega", 3}, {"ega-mono", 7}, {"hercules", 7}};
  for (auto [profile, text_mode] : cases) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    CLOSE_MODE();
    EXPECT_EQ(machine().video_mode(), text_mode) << profile;
    // The expected vector takes its length from the frame itself, so the blank check holds for any
    // text resolution.
    EXPECT_EQ(machine().visible_frame().pixels, std::vector<uint8_t>(machine().visible_frame().pixels.size(), 0))
        << profile;
  }
}

TEST_F(DisplayModes, CloseModeBeforeAnySetupAsksForMode0) {
  // MODE_MEM is still 0; the VGA BIOS has no mode 0 modelled, so the
  // request goes unanswered and the screen stays in its text mode.
  CLOSE_MODE();
  EXPECT_EQ(machine().video_mode(), 3);
  // Likewise in a graphics mode set past the library: a request for mode 3
  // would have ended it.
  pc::Regs r;
  // AH 0 is the BIOS set-mode call and AL 12h the 640 by 480 graphics mode.
  r.ax = 0x0012;
  pc::int86(0x10, r);
  ASSERT_EQ(machine().video_mode(), 0x12);
  ASSERT_EQ(hgl::display.MODE_MEM, 0);
  CLOSE_MODE();
  EXPECT_EQ(machine().video_mode(), 0x12);
}

TEST_F(DisplayModes, CloseModeSetsTheLowByteOfModeMem) {
  // The modelled VGA BIOS answers modes 3 and 7 and ignores mode 0, so the
  // mode left behind tells which one was asked for.
  struct Case {
    int mode_mem, video_mode;
  };
  // Only the low byte counts: 0x0103 asks for mode 3, while 0x0300 asks for mode 0, which is
  // ignored and leaves INIT_MODE's 12h standing.
  const Case cases[] = {{3, 3}, {7, 7}, {0x0103, 3}, {0x0207, 7}, {0, 0x12}, {0x0300, 0x12}};
  for (const auto& c : cases) {
    ASSERT_EQ(INIT_MODE(0), 0);
    // Has to follow INIT_MODE, which sets MODE_MEM itself.
    hgl::display.MODE_MEM = static_cast<i16>(c.mode_mem);
    CLOSE_MODE();
    EXPECT_EQ(machine().video_mode(), c.video_mode) << std::hex << c.mode_mem;
    EXPECT_EQ(hgl::display.MODE_MEM, c.mode_mem);  // nothing else changes
    EXPECT_EQ(hgl::display.X_WIDTH_MAX, 80);
  }
}

TEST_F(DisplayModes, WriteOperation) {
  EXPECT_EQ(IMAGE_OPSR(), 32);
  // Operations 0 to 4 read back as 32 - 8 * op, for example 3 gives 8; -1 comes back unchanged.
  const std::pair<int, int> cases[] = {{-1, -1}, {0, 32}, {1, 24}, {2, 16}, {3, 8}, {4, 0}};
  for (auto [op, code] : cases) {
    IMAGE_OPSW(static_cast<i16>(op));
    EXPECT_EQ(IMAGE_OPSR(), code) << op;
  }
}

TEST_F(DisplayModes, ColourSetters) {
  // The default colours are in place before any mode has been set.
  EXPECT_EQ(GET_BKCOLOR(), 0);
  EXPECT_EQ(GET_COLOR(), 15);
  EXPECT_EQ(hgl::display.COLORC, 13);
  SET_BKCOLOR(3);
  SET_COLOR(9);
  SET_CUR_COLOR(4);
  EXPECT_EQ(GET_BKCOLOR(), 3);
  EXPECT_EQ(GET_COLOR(), 9);
  EXPECT_EQ(hgl::display.COLORC, 4);
  ASSERT_EQ(INIT_MODE(0), 0);
  // The limits are in 8-pixel cells, not pixels: 640 / 8 = 80.
  EXPECT_EQ(GET_XMAX(), 80);
  EXPECT_EQ(GET_YMAX(), 60);
}

}  // namespace
