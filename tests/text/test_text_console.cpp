// The text screen a program leaves behind: what it writes in text mode, as
// the console shows it, and its picture.
#include <gtest/gtest.h>

#include <string>

#include "frontends/common/text_console.h"
#include "hangul/text/text.h"

namespace {

using frontend::TextConsole;

// Cuts trailing blanks so the expected rows can be written without padding. Leading blanks stay,
// which the "  cd" case depends on; a row never written gives "".
std::string row_text(const TextConsole& c, int row) {
  std::string s;
  for (int x = 0; x < TextConsole::kColumns; ++x) s.push_back(static_cast<char>(c.at(x, row)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(TextConsole, WritesFromTheTopLeftAndMovesTheCursorAsTheConsoleDoes) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string row0, row1;
  };
  // Each case runs on a new console. In "\bab\bX" the first backspace finds column 0 and does
  // nothing, the second steps from column 2 to 1, and X replaces the b: "aX".
  const Case cases[] = {
      {"the farewell, no line end", "Thanks You.....", "Thanks You.....", ""},
      {"bells are heard, not seen", "\a\aThanks You...", "Thanks You...", ""},
      {"line feed and carriage return", "ab\r\ncd", "ab", "cd"},
      {"a line feed alone keeps the column", "ab\ncd", "ab", "  cd"},
      {"carriage return overwrites", "abc\rX", "Xbc", ""},
      {"backspace steps back, never past the edge", "\bab\bX", "aX", ""},
      {"tab to the next multiple of eight", "a\tb", "a       b", ""},
      {"wrap at the right edge", std::string(80, 'x') + "y", std::string(80, 'x'), "y"},
  };
  for (const auto& c : cases) {
    TextConsole con;
    con.write(c.bytes);
    EXPECT_EQ(row_text(con, 0), c.row0) << c.what;
    EXPECT_EQ(row_text(con, 1), c.row1) << c.what;
  }
}

TEST(TextConsole, ScrollsAtTheBottomAndClears) {
  TextConsole con;
  // Rows run from 0 to 24, so Y lands on the last one. The line feeds after Y and after Z each
  // scroll once, which leaves Z on row 23 and row 24 blank.
  for (int k = 0; k < 26; ++k) con.write(std::string(1, static_cast<char>('A' + k)) + "\r\n");
  // 26 lines and a final line feed: A and B have scrolled off.
  EXPECT_EQ(row_text(con, 0), "C");
  EXPECT_EQ(row_text(con, 23), "Z");
  EXPECT_EQ(row_text(con, 24), "");
  // The cursor stood on row 24, so Q on row 0 shows that clearing also sends it home.
  con.clear();
  con.write("Q");
  EXPECT_EQ(row_text(con, 0), "Q");
  EXPECT_EQ(row_text(con, 23), "");
}

TEST(TextConsole, PictureIsTheEnglishFontInNineDotCells) {
  TextConsole con;
  con.write("Thanks You.....");
  pc::Machine::Frame f = con.frame(7);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 400);
  const std::string text = "Thanks You.....";
  int wrong = 0, lit = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      // A cell is 9 by 16 dots, and the ninth dot stays dark because a glyph row has only eight
      // bits. For x = 10 this gives column 1, bit 1, mask 0x40.
      int col = x / 9, bit = x % 9, line = y % 16;
      uint8_t ch = y < 16 && col < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[col]) : ' ';
      bool on = bit < 8 && (r_eng.glyphs[ch * 16 + line] & (0x80 >> bit));
      uint8_t px = f.pixels[static_cast<std::size_t>(y) * f.width + x];
      wrong += px != (on ? 7 : 0);
      lit += px != 0;
    }
  EXPECT_EQ(wrong, 0);
  // A blank font would pass the comparison above, so enough lit dots are required as well.
  EXPECT_GT(lit, 15 * 8);  // the farewell is really drawn
  // The colour is the caller's (lit 15 for a Hercules screen).
  pc::Machine::Frame h = con.frame(15);
  for (std::size_t k = 0; k < f.pixels.size(); ++k) ASSERT_EQ(h.pixels[k], f.pixels[k] ? 15 : 0);
}

}  // namespace
