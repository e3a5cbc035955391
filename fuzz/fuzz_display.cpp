// libFuzzer target: the library's display and text surface as another
// program would call it, with any arguments, on every adapter profile.
//
// Input layout:
//   byte 0   the profile (modulo 7: vga, vga-mono, ega, ega-mono, hercules,
//            none, svga); bit 7: start with INIT_MODE, otherwise with no
//            mode set at all
//   then     operations, each an opcode byte followed by its arguments.
//            A 16-bit argument is one byte b: below C0h a small value
//            (b - 20h, for pixel arguments also times 8 plus the next
//            byte's low 3 bits; for the box animation's corners
//            (b mod 40h) - 8, for text scales (b mod 8) - 1), C0h and up
//            the next two bytes as any 16-bit value. Texts are bytes up to a NUL (at most 64).
// Up to kMaxOps operations run; then every saved region still held is
// freed.
//
// After every call: the heap holds exactly the blocks of the saved regions
// the caller holds, with their sizes; the adapters' memory is guarded on
// both sides (platform/video_guard.h), so any access outside it is
// reported; a call whose extent lies wholly in the rows past the grid
// leaves the shown picture unchanged; every mode switch leaves each row of
// the table out of sight. Calls end in bounded time (libFuzzer -timeout).
//
// The machines are made once and reset in place for each input.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/display_checks.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

constexpr int kMaxOps = 24;
constexpr int kSlots = 4;
constexpr int kProfiles = 7;

using display_checks::check_row_table;
using display_checks::fail;
using display_checks::hidden_rows_end;

pc::Profile profile(int k) {
  static const char* const names[] = {"vga", "vga-mono", "ega", "ega-mono", "hercules", "none"};
  return k < 6 ? *pc::profile_by_name(names[k]) : pc::svga_profile();
}

pc::Machine& machine(int k) {
  static std::array<std::unique_ptr<pc::Machine>, kProfiles> machines;
  if (!machines[k]) machines[k] = std::make_unique<pc::Machine>(profile(k));
  return *machines[k];
}

class Input {
 public:
  Input(const uint8_t* d, std::size_t n) : d_(d), n_(n) {}
  bool done() const { return i_ >= n_; }
  uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
  i16 raw() {
    uint16_t v = static_cast<uint16_t>(byte() | byte() << 8);
    return static_cast<i16>(v);
  }
  i16 cell() {
    uint8_t b = byte();
    return b >= 0xC0 ? raw() : static_cast<i16>(b - 0x20);
  }
  // A cell in a narrower range (-8 .. 55) below C0h, for the calls whose
  // time grows with the square of their size (the box animation).
  i16 near() {
    uint8_t b = byte();
    return b >= 0xC0 ? raw() : static_cast<i16>((b & 0x3F) - 8);
  }
  // A scale (-1 .. 6) below C0h: enlarged text costs the square of it
  // per pixel of every glyph.
  i16 scale() {
    uint8_t b = byte();
    return b >= 0xC0 ? raw() : static_cast<i16>((b & 7) - 1);
  }
  i16 pixel() {
    uint8_t b = byte();
    return b >= 0xC0 ? raw() : static_cast<i16>(8 * (b - 0x20) + (byte() & 7));
  }
  // A NUL-terminated text of the input's bytes.
  const char* text() {
    std::size_t k = 0;
    while (k < sizeof text_ - 1 && !done()) {
      uint8_t c = byte();
      if (c == 0) break;
      text_[k++] = static_cast<char>(c);
    }
    text_[k] = 0;
    return text_;
  }
  // `count` bytes of the input (repeated when it runs short) in a host
  // allocation of exactly that size.
  std::vector<uint8_t> bytes(std::size_t count) {
    std::vector<uint8_t> v(count);
    if (n_ == 0) return v;
    for (std::size_t k = 0, from = i_ % n_; k < count;) {
      std::size_t run = std::min(count - k, n_ - from);
      std::memcpy(v.data() + k, d_ + from, run);
      k += run;
      from = 0;
    }
    return v;
  }

 private:
  const uint8_t* d_;
  std::size_t n_;
  std::size_t i_ = 0;
  char text_[65] = {};
};

struct Slot {
  bool held = false;
  i16 family = 0;
  i16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  IMAGE_BUF buf{};
  std::size_t bytes = 0;  // heap bytes its blocks take
};

// Font records of the documented sizes, their tables from the input.
struct Fonts {
  std::vector<uint8_t> initials, vowels, finals, english, symbols;
  HanFontRecord han{};
  EngFontRecord eng{};
  SymbolFontRecord sym{};
};

// --- one input ------------------------------------------------------------------------

class Run {
 public:
  Run(pc::Machine& m, Input& in) : m_(m), in_(in) {}

  void go() {
    for (int op = 0; op < kMaxOps && !in_.done(); ++op) {
      step(in_.byte());
      check_heap();
    }
    for (Slot& s : slots_)
      if (s.held) release(s);
    check_heap();
  }

 private:
  pc::Machine& m_;
  Input& in_;
  std::array<Slot, kSlots> slots_{};
  Fonts fonts_;
  std::size_t heap_base_ = 0, blocks_base_ = 0;

  void check_heap() {
    std::size_t bytes = heap_base_, blocks = blocks_base_;
    for (const Slot& s : slots_)
      if (s.held) {
        bytes += s.bytes;
        blocks += s.family == 1 ? 1 : 4;
      }
    if (m_.heap().in_use() != bytes || m_.heap().blocks() != blocks) fail("heap holds other than the caller's blocks");
  }
  void release(Slot& s) {
    IMAGE_BUF_FREE_V_H[s.family](&s.buf);
    s.held = false;
  }

  // Runs a drawing call; when the cells it covers, byte columns [left,
  // right) of rows [top, bottom), all lie past the grid and within the
  // hidden rows, the shown picture must not change.
  template <typename F>
  void draw(int left, int right, int top, int bottom, F&& call) {
    const bool hidden = top >= hgl::display.Y_HEIGHT_MAX && bottom <= hidden_rows_end() && top <= bottom && left >= 0 &&
                        right <= hgl::display.X_WIDTH_MAX && left <= right && hgl::display.Y_HEIGHT_MAX > 0 &&
                        hgl::display.X_WIDTH_MAX > 0;
    if (!hidden) return call();
    // Kept from call to call: no large allocation per check.
    static display_checks::Picture before;
    before.take(m_);
    call();
    if (!before.unchanged(m_)) fail("a call on the rows past the grid changed the shown picture");
  }

  void mode_switch(uint8_t kind) {
    switch (kind % 6) {
      case 0: INIT_MODE(in_.cell()); break;
      case 1: MODE_VGA(in_.byte() & 1 ? in_.raw() : static_cast<i16>(in_.byte())); break;
      case 2: MODE_HGC(in_.byte() & 1 ? in_.raw() : static_cast<i16>(static_cast<int8_t>(in_.byte()))); break;
      case 3: BORLAND_MODE(); break;
      case 4: CLOSE_MODE(); break;
      default: {
        // One of the library's own codes.
        static const i16 codes[] = {kModeVga640x480, kModeEga640x350,  kModeEga640x200, kModeSvga800x600,
                                    kModeColourText, kModeTakeoverVga, kModeTakeoverEga};
        static const i16 herc[] = {kModeHgc640x400, kModeHgc720x348, kModeTakeoverHgc, kModeMonoText};
        uint8_t b = in_.byte();
        if (b & 0x80) MODE_HGC(herc[b % 4]);
        else MODE_VGA(codes[b % 7]);
      }
    }
    check_row_table();
  }

  void image(uint8_t kind) {
    Slot& s = slots_[in_.byte() % kSlots];
    switch (kind % 4) {
      case 0: {  // IMAGE_SIZE, then IMAGE_BUF_MALLOC
        if (s.held) release(s);
        i16 x1 = in_.cell(), y1 = in_.cell(), x2 = in_.cell(), y2 = in_.cell();
        u16 size = IMAGE_SIZE(x1, y1, x2, y2);
        const int64_t truth = int64_t{x2 - x1} * 8 * (y2 - y1);
        if (size != 0 && (x2 < x1 || y2 < y1 || size != truth)) fail("IMAGE_SIZE is not the true size");
        if (size == 0 && x2 > x1 && y2 > y1 && truth <= 0xFFFF) fail("IMAGE_SIZE 0 for a size that fits");
        std::size_t in_use = m_.heap().in_use();
        i16 r = IMAGE_BUF_MALLOC(x1, y1, x2, y2, &s.buf);
        if (r == 0) {
          if (size == 0) fail("IMAGE_BUF_MALLOC gave buffers for a size of 0");
          s = Slot{true, hgl::display.MODE_FLAG, x1, y1, x2, y2, s.buf, m_.heap().in_use() - in_use};
          const std::size_t planes = hgl::display.MODE_FLAG == 1 ? 1 : 4;
          if (s.bytes != planes * (size + pc::Heap::kBlockOverhead)) fail("saved-region blocks of another size");
        } else if (r != -1) {
          fail("IMAGE_BUF_MALLOC result");
        } else if (m_.heap().in_use() != in_use) {
          fail("a failed IMAGE_BUF_MALLOC kept memory");
        }
        break;
      }
      case 1:
      case 2:
        // The record holds no coordinates: the caller copies with the
        // rectangle and the adapter family it allocated for.
        if (s.held && s.family == hgl::display.MODE_FLAG) {
          if (kind % 4 == 1) IMAGE_GET(s.x1, s.y1, s.x2, s.y2, &s.buf);
          else draw(s.x1, s.x2, s.y1, s.y2, [&] { IMAGE_PUT(s.x1, s.y1, s.x2, s.y2, &s.buf); });
        }
        break;
      default:
        if (s.held && s.family == hgl::display.MODE_FLAG) {
          IMAGE_BUF_FREE(&s.buf);
          s.held = false;
        }
    }
  }

  void font(uint8_t kind) {
    switch (kind % 4) {
      case 0:
        fonts_.initials = in_.bytes(8 * 20 * 32);
        fonts_.vowels = in_.bytes(4 * 22 * 32);
        fonts_.finals = in_.bytes(4 * 28 * 32);
        fonts_.han = {fonts_.initials.data(), fonts_.vowels.data(), fonts_.finals.data()};
        HFONT_SET(&fonts_.han);
        break;
      case 1:
        fonts_.english = in_.bytes(256 * 16);
        fonts_.eng = {fonts_.english.data()};
        EFONT_SET(&fonts_.eng);
        break;
      case 2:
        fonts_.symbols = in_.bytes(128 * 32);
        fonts_.sym = {fonts_.symbols.data()};
        GFONT_SET(&fonts_.sym);
        break;
      default:
        HFONT_SET(&r_han);
        EFONT_SET(&r_eng);
        GFONT_SET(&i_g);
    }
  }

  void text(uint8_t kind) {
    i16 x = in_.cell(), y = in_.cell(), c = in_.cell();
    const char* t = in_.text();
    // A text line is 16 pixel lines (two cell rows), a character at most
    // two byte columns.
    const int len = static_cast<int>(std::strlen(t));
    auto on = [&](auto&& call, int width = 0) { draw(x, x + std::max(2 * len, width), y, y + 2, call); };
    switch (kind % 10) {
      case 0: on([&] { HE_OUTS(x, y, c, t); }); break;
      case 1: on([&] { ENG_OUTS(x, y, c, t); }); break;
      case 2: on([&] { ENG_OUT(x, y, c, static_cast<i16>(static_cast<uint8_t>(t[0]))); }); break;
      case 3: {
        i16 b = in_.cell();
        on([&] { HE_OUTS_BK(x, y, b, c, t); });
        break;
      }
      case 4: {
        i16 b = in_.cell();
        on([&] { ENG_OUTS_BK(x, y, b, c, t); });
        break;
      }
      case 5: on([&] { HE_OUTS_F(x, y, c, "%s", t); }); break;
      case 6: {
        i16 w = in_.cell();
        on([&] { HE_OUTS_LEN(x, y, c, w, t); }, w);
        break;
      }
      case 7: {
        i16 w = in_.cell();
        on([&] { ENG_OUTS_LEN(x, y, c, w, t); }, w);
        break;
      }
      case 8: {
        i16 a = in_.cell();
        on([&] { HE_OUTS_ATTR(x, y, a, c, t); });
        break;
      }
      default: {
        i16 sx = in_.scale(), sy = in_.scale();
        draw(x, x + 2 * sx * len, y, y + 2 * sy, [&] { HE_OUTS_SIZE_XY(x, y, sx, sy, c, t); });
      }
    }
  }

  void window(uint8_t kind) {
    switch (kind % 6) {
      case 0: {
        i16 l = in_.cell(), t = in_.cell(), r = in_.cell(), b = in_.cell();
        SET_WINDOW(l, t, r, b);
        break;
      }
      case 1: SET_WINDOW_X(in_.cell()); break;
      case 2: SET_WINDOW_Y(in_.cell()); break;
      case 3: WHE_OUTS(in_.text()); break;
      case 4: WENG_OUTS(in_.text()); break;
      default: WHE_OUTS_F("%s%d", in_.text(), in_.cell());
    }
    (void)GET_WINDOW_X();
    (void)GET_WINDOW_Y();
  }

  void step(uint8_t op) {
    switch (op % 16) {
      case 0: mode_switch(op >> 4); break;
      case 1: {
        i16 x1 = in_.cell(), y1 = in_.cell(), x2 = in_.cell(), y2 = in_.cell(), c = in_.cell();
        draw(x1, x2, y1, y2, [&] { BOX_FILL(x1, y1, x2, y2, c); });
        break;
      }
      case 2: {
        i16 x = in_.pixel(), y1 = in_.pixel(), y2 = in_.pixel(), c = in_.cell();
        draw(x >> 3, (x >> 3) + 1, y1 >> 3, (y2 >> 3) + 1, [&] { VERT_LINE(x, y1, y2, c); });
        break;
      }
      case 3: {
        i16 x1 = in_.pixel(), y = in_.pixel(), x2 = in_.pixel(), c = in_.cell();
        // The planar line runs on to x2 + 7 - x1 mod 8.
        draw(x1 >> 3, ((x2 + 8) >> 3) + 1, y >> 3, (y >> 3) + 1, [&] { HORZ_LINE(x1, y, x2, c); });
        break;
      }
      case 4: {
        i16 x = in_.cell(), y = in_.cell(), c = in_.cell();
        uint8_t b = in_.byte();
        i16 size = b < 0x80 ? static_cast<i16>(b == 0 ? 32 : b % 33) : in_.raw();
        std::vector<uint8_t> glyph = in_.bytes(size == 32 ? 32 : size > 0 ? static_cast<std::size_t>(size) : 0);
        draw(x, x + 2, y, y + (size == 32 ? 2 : (size + 7) / 8), [&] { FNT_OUT(x, y, glyph.data(), size, c); });
        break;
      }
      case 5: {
        i16 x = in_.cell(), y = in_.cell(), w = in_.cell(), h = in_.cell(), c = in_.cell();
        const int per_line = w < 8 ? 1 : w / 8;
        // The bitmap the call reads (none past what the raster rule draws).
        std::size_t need =
            h > 0 && extent_fits(per_line, h) ? static_cast<std::size_t>(per_line) * static_cast<std::size_t>(h) : 0;
        std::vector<uint8_t> bitmap = in_.bytes(need);
        draw(x, x + per_line, y, y + (h + 7) / 8, [&] { FONT_XY_SIZE(x, y, w, h, c, bitmap.data()); });
        break;
      }
      case 6: {
        i16 x1 = in_.cell(), y1 = in_.cell(), x2 = in_.cell(), y2 = in_.cell();
        i16 style = in_.cell(), c1 = in_.cell(), c2 = in_.cell();
        BOX_S(x1, y1, x2, y2, style, c1, c2);
        break;
      }
      case 7: {
        i16 x1 = in_.near(), y1 = in_.near(), x2 = in_.near(), y2 = in_.near();
        i16 dir = in_.cell(), style = in_.cell(), c1 = in_.cell(), c2 = in_.cell();
        SCROLL_BOX(x1, y1, x2, y2, dir, style, c1, c2);
        break;
      }
      case 8: {
        i16 x1 = in_.cell(), y1 = in_.cell(), x2 = in_.cell(), y2 = in_.cell(), n = in_.cell(), c = in_.cell();
        switch ((op >> 4) % 4) {
          case 0: draw(x1, x2, y1, y2, [&] { LEFT_S(x1, y1, x2, y2, n, c); }); break;
          case 1: draw(x1, x2, y1, y2, [&] { RIGHT_S(x1, y1, x2, y2, n, c); }); break;
          // The vertical shifts stay within their box when it is at least
          // the distance tall; otherwise the freed strip runs on past it.
          case 2: draw(x1, x2, y1, std::max<int>(y2, y1 + 2 * n), [&] { UP_S(x1, y1, x2, y2, n, c); }); break;
          default: draw(x1, x2, std::min<int>(y1, y2 - 2 * n), y2, [&] { DN_S(x1, y1, x2, y2, n, c); });
        }
        break;
      }
      case 9: image(op >> 4); break;
      case 10: font(op >> 4); break;
      case 11:
      case 12: text(static_cast<uint8_t>(op >> 4 | (op & 1) << 4)); break;
      case 13: window(op >> 4); break;
      case 14:
        switch ((op >> 4) % 4) {
          case 0: IMAGE_OPSW(in_.cell()); break;
          case 1: SET_BKCOLOR(in_.cell()); break;
          case 2: SET_COLOR(in_.cell()); break;
          default: SET_CUR_COLOR(in_.cell());
        }
        break;
      default: {
        // A glyph effect, then the glyph, in a buffer of exactly the size
        // passed: every effect must stay within it.
        const int effect = (op >> 4) % 6;
        i16 size = (op >> 4) & 8 ? ((op >> 4) & 4 ? i16{16} : i16{32}) : in_.cell();
        std::vector<uint8_t> glyph = in_.bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
        switch (effect) {
          case 0: IMAGE_DIM(glyph.data(), size); break;
          case 1: IMAGE_SHA(glyph.data(), size); break;
          case 2: IMAGE_OUL(glyph.data(), size); break;
          case 3: IMAGE_THR(glyph.data(), size); break;
          case 4: IMAGE_BOL(glyph.data(), size); break;
          default: IMAGE_UND(glyph.data(), size);
        }
        i16 x = in_.cell(), y = in_.cell(), c = in_.cell();
        draw(x, x + 2, y, y + (size == 32 ? 2 : (size + 7) / 8), [&] { FNT_OUT(x, y, glyph.data(), size, c); });
      }
    }
  }

 public:
  // The heap as it is before the first saved region.
  void base() {
    heap_base_ = m_.heap().in_use();
    blocks_base_ = m_.heap().blocks();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int k = data[0] % 0x80 % kProfiles;
  pc::Machine& m = machine(k);
  pc::MachineScope scope(m);
  // The machine and the library as a fresh process finds them, in place.
  // Video memory keeps what the last input drew: no call's course depends
  // on it, and every invariant compares within one input.
  m.planar().reset_registers();
  // (Bit 7 of the BIOS mode number keeps video memory as it is.)
  m.bios_set_mode(0x80 | (m.profile().adapter == pc::Adapter::kHercules ? 7 : 3));
  reset_library_state();
  if (data[0] & 0x80) INIT_MODE(0);
  check_row_table();
  Input in(data + 1, size - 1);
  Run run(m, in);
  run.base();
  run.go();
  return 0;
}
