// GRAPH_C_V and GRAPH_C_H, the graphic-symbol picker of the Hangul/English
// editor.
#include "hangul/input/input.h"

#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/text/text.h"

namespace hgl {
PickerState picker;
}  // namespace hgl

void incre_pos(i16 n) { hgl::edit.pos = static_cast<i16>(hgl::edit.pos + n); }

namespace {

// What differs between the planar and the Hercules panel.
struct Look {
  bool planar;
  i16 region_x1, region_y1_above_bottom;  // saved region (x1, Ymax - k) .. (x2, Ymax)
  i16 region_x2;
  i16 panel_colour;     // the panel's fill, the blank slots and the scroll fill
  i16 first_highlight;  // glyph colour of the first highlight
};

constexpr Look kPlanar{true, 0, 3, 80, 7, 0};
constexpr Look kHercules{false, 1, 2, 79, 15, 15};

const uint8_t* symbol(int n) { return hgl::fonts.hgfb->glyphs + 32 * n; }

class Picker {
 public:
  Picker(const Look& look, uint8_t* buf)
      : look_(look), buf_(buf), row_(static_cast<i16>(hgl::display.Y_HEIGHT_MAX - 2)) {}

  void run() {
    const i16 ymax = hgl::display.Y_HEIGHT_MAX;
    const i16 x1 = look_.region_x1, y1 = static_cast<i16>(ymax - look_.region_y1_above_bottom), x2 = look_.region_x2;
    IMAGE_BUF saved;
    if (IMAGE_BUF_MALLOC(x1, y1, x2, ymax, &saved) == -1) return;  // no room: no panel, no change
    IMAGE_GET(x1, y1, x2, ymax, &saved);

    if (look_.planar) BOX_S(1, row_, 79, ymax, 3, 7, 15);
    else BOX_FILL(1, row_, 79, ymax, 15);
    HE_OUTS(1, row_, 0, "그림 찾기"_jh);
    const i16 at_opening = hgl::picker.Gc;
    for (int i = 0; i < kStripSlots && hgl::picker.Gc + i < kSymbols; ++i)
      FNT_OUT(slot(i), row_, symbol(hgl::picker.Gc + i), 32, 0);

    const i16 saved_method = hgl::display.METHOD, saved_background = hgl::display.COLORB;
    hgl::display.METHOD = kMethodOpaque;
    column_ = kStripColumn;
    highlight(look_.first_highlight);

    i16 key;
    while ((key = KEY_GETC()) != kKeyEsc && key != kKeyEnter) {
      unhighlight();
      navigate(key);
      highlight(15);
    }

    IMAGE_PUT(x1, y1, x2, ymax, &saved);
    IMAGE_BUF_FREE(&saved);
    hgl::display.METHOD = saved_method;
    if (look_.planar) hgl::display.COLORB = saved_background;

    if (key == kKeyEsc) {
      hgl::picker.Gc = at_opening;
      return;
    }
    insert_symbol();
  }

 private:
  static i16 slot(int i) { return static_cast<i16>(kStripColumn + 2 * i); }

  // Planar: black or white on red. Hercules paints an opaque glyph's
  // background opposite to its colour, so colour 15 is white on black.
  void highlight(i16 colour) {
    if (look_.planar) hgl::display.COLORB = 4;
    FNT_OUT(column_, row_, symbol(hgl::picker.Gc), 32, colour);
  }
  void unhighlight() {
    if (look_.planar) hgl::display.COLORB = 7;
    FNT_OUT(column_, row_, symbol(hgl::picker.Gc), 32, 0);
  }

  void redraw_strip(int first) {
    if (look_.planar) hgl::display.COLORB = 7;
    for (int i = 0; i < kStripSlots; ++i) {
      if (first + i < kSymbols) FNT_OUT(slot(i), row_, symbol(first + i), 32, 0);
      else HE_OUTS_BK(slot(i), row_, look_.panel_colour, 0, "  ");
    }
  }

  void navigate(i16 key) {
    const i16 ymax = hgl::display.Y_HEIGHT_MAX;
    switch (key) {
      case kKeyRight:
        if (hgl::picker.Gc < kSymbols - 1) {
          ++hgl::picker.Gc;
          column_ = static_cast<i16>(column_ + 2);
          if (column_ > 78) {
            RIGHT_S(kStripColumn, row_, 79, ymax, 2, look_.panel_colour);
            column_ = static_cast<i16>(column_ - 2);
          }
        }
        break;
      case kKeyLeft:
        if (hgl::picker.Gc > 0) {
          --hgl::picker.Gc;
          column_ = static_cast<i16>(column_ - 2);
          if (column_ < kStripColumn) {
            LEFT_S(kStripColumn, row_, 79, ymax, 2, look_.panel_colour);
            column_ = static_cast<i16>(column_ + 2);
          }
        }
        break;
      case kKeyPgDn:
        hgl::picker.Gc =
            static_cast<i16>(hgl::picker.Gc + kStripSlots > kSymbols - 1 ? kSymbols - 1 : hgl::picker.Gc + kStripSlots);
        redraw_strip(hgl::picker.Gc);
        column_ = kStripColumn;
        break;
      case kKeyPgUp:
        hgl::picker.Gc = static_cast<i16>(hgl::picker.Gc - kStripSlots < 0 ? 0 : hgl::picker.Gc - kStripSlots);
        redraw_strip(hgl::picker.Gc);
        column_ = kStripColumn;
        break;
      case kKeyHome:
        hgl::picker.Gc = 0;
        redraw_strip(0);
        column_ = kStripColumn;
        break;
      case kKeyEnd:
        redraw_strip(kSymbols - kStripSlots);
        hgl::picker.Gc = kSymbols - 1;
        column_ = slot(kStripSlots - 1);
        break;
      default: break;
    }
  }

  // Enter: the symbol goes in at the cursor, in front of a syllable under
  // composition in insert mode, over the two bytes at the cursor otherwise.
  void insert_symbol() {
    if (hgl::edit.ins_flag) ins_proc(2, buf_);
    else if (buf_[hgl::edit.pos] < 0x80 && buf_[hgl::edit.pos + 1] >= 0x80 && buf_[hgl::edit.pos + 2])
      buf_[hgl::edit.pos + 2] = ' ';
    buf_[hgl::edit.pos] = 0xD4;
    buf_[hgl::edit.pos + 1] = static_cast<uint8_t>(0x80 + hgl::picker.Gc);
    HE_OUTS_BK(static_cast<i16>(hgl::edit.Xpos + hgl::edit.pos), hgl::edit.Ypos, hgl::display.COLORB,
               hgl::display.COLORT, reinterpret_cast<const char*>(buf_ + hgl::edit.pos));
    incre_pos(2);
  }

  const Look& look_;
  uint8_t* buf_;
  const i16 row_;
  i16 column_ = kStripColumn;
};

}  // namespace

void GRAPH_C_V(uint8_t* buf) { Picker(kPlanar, buf).run(); }

void GRAPH_C_H(uint8_t* buf) { Picker(kHercules, buf).run(); }
