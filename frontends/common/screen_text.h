// The text a screen shows (for the page's accessible text layer, the text a
// screenshot carries and a recording's captions): kept from
// the transcript's lines (every text operation that draws, with its place)
// and checked against the picture, since the transcript does not say what
// a fill, a scroll or a restored region did to the text under it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hangul/text/text.h"

namespace frontend {

class ScreenText : public TranscriptSink {
 public:
  struct Picture {
    const uint8_t* pixels;  // palette indices, row by row
    int width, height;
  };
  // Where the picture can be looked at as each text operation has drawn
  // (and as the next one starts), so that its glyphs are seen as they were
  // drawn, even if something covers them before the next read.
  void watch(std::function<Picture()> picture) { picture_ = std::move(picture); }

  // One transcript line: NAME x y colour text (byte column, cell row).
  void line(std::string_view text) override;
  // The operation has drawn: its glyphs are seen as they are now, before
  // anything else can cover them.
  void drawn() override {
    if (unseen_ && picture_) see(picture_());
  }

  // The text shown by `pixels` (palette indices, `width` x `height`), one
  // line per text row from the top, each row's glyphs left to right with
  // runs of blanks as one space; empty rows are left out.
  //
  // A glyph counts as shown while the pixels under it are as they were when
  // it was first seen here: a glyph drawn over is gone, and comes back when
  // a saved region restores its pixels; a cell of one colour shows nothing.
  // A line of the transcript is read whole or not at all: one whose glyphs
  // (blanks aside) are not all shown, half hidden by a box, is left out.
  std::string read(const uint8_t* pixels, int width, int height);

  // Whether text was drawn since the last read.
  bool unread() const { return unread_; }

  void clear() { cells_.clear(); }

 private:
  struct Glyph {
    std::string text;   // UTF-8
    int width;          // columns: 1 English, 2 Hangul and symbols
    uint64_t look = 0;  // hash of its pixels when first seen
    bool seen = false;
    unsigned line = 0;  // the transcript line that drew it
  };
  void put(int column, int row, std::string text, int width);
  // Takes the looks of the glyphs not seen yet (of a cell's unseen glyphs
  // only the newest was on the screen).
  void see(const Picture& p);

  // (row, column) -> the glyphs drawn there, newest last.
  std::map<std::pair<int, int>, std::vector<Glyph>> cells_;
  unsigned lines_ = 0;  // transcript lines taken
  bool unread_ = false;
  bool unseen_ = false;
  std::function<Picture()> picture_;
};

}  // namespace frontend
