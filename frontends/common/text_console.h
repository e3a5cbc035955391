// The text screen a DOS program leaves behind: after the program has gone
// back to text mode, what it writes to standard output appears there, from
// the top-left corner, as on the PC's console. A front end that keeps its
// picture after the run (the window) shows this screen with its last words.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace frontend {

class TextConsole {
 public:
  static constexpr int kColumns = 80, kRows = 25;
  static constexpr int kCellWidth = 9, kCellHeight = 16;  // the VGA text mode's 720 x 400

  // A cleared screen, the cursor at the top-left corner (as a mode set leaves it).
  void clear();
  // Bytes written to the console: printable bytes at the cursor (wrapping
  // at the right edge, scrolling at the bottom), CR, LF, BS and TAB as the
  // console moves the cursor for them, BEL and other control bytes unseen.
  void write(std::string_view bytes);
  // The character in a cell (a space where nothing was written).
  uint8_t at(int column, int row) const { return cells_[static_cast<std::size_t>(row * kColumns + column)]; }
  // The screen drawn with the library's English font in colour `colour`
  // on black; the ninth column of each cell is blank.
  pc::Machine::Frame frame(uint8_t colour) const;

 private:
  void line_feed();
  std::vector<uint8_t> cells_ = std::vector<uint8_t>(kColumns * kRows, ' ');
  int column_ = 0, row_ = 0;
};

// True while the machine shows a text mode (before the program's first mode
// set and after it has gone back).
bool in_text_mode(const pc::Machine& m);

}  // namespace frontend
