#include "frontends/common/screen_text.h"

#include <algorithm>
#include <charconv>

namespace frontend {

namespace {

// Older glyphs kept per cell, for regions restored from a save.
constexpr std::size_t kHistory = 8;

// Cells are 8 pixels wide and 8 lines high; a glyph is two cells high.
constexpr int kCellWidth = 8, kCellHeight = 8, kGlyphHeight = 16;

// The next code point of `s` at `k` (advanced), or -1 at a malformed byte.
long next_code_point(std::string_view s, std::size_t& k) {
  auto b = static_cast<unsigned char>(s[k++]);
  int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return -1;
  long c = more == 0 ? b : b & (0x3F >> more);
  for (; more > 0 && k < s.size(); --more) c = c << 6 | (static_cast<unsigned char>(s[k++]) & 0x3F);
  return c;
}

bool parse_int(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

struct Look {
  uint64_t hash;
  bool uniform;  // one colour: nothing legible
  bool inside;   // within the picture
};

Look look_at(const uint8_t* pixels, int width, int height, int column, int row, int columns) {
  int x0 = column * kCellWidth, y0 = row * kCellHeight;
  int x1 = std::min(width, x0 + columns * kCellWidth), y1 = std::min(height, y0 + kGlyphHeight);
  if (x0 < 0 || y0 < 0 || x0 >= x1 || y0 >= y1) return {0, true, false};
  uint64_t h = 14695981039346656037ull;
  uint8_t first = pixels[static_cast<std::size_t>(y0) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0)];
  bool uniform = true;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* p = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = x0; x < x1; ++x) {
      h = (h ^ p[x]) * 1099511628211ull;
      uniform = uniform && p[x] == first;
    }
  }
  return {h, uniform, true};
}

}  // namespace

void ScreenText::line(std::string_view text) {
  // NAME x y colour text
  std::string_view field[4];
  for (auto& f : field) {
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return;
    f = text.substr(0, space);
    text.remove_prefix(space + 1);
  }
  int column, row;
  if (!parse_int(field[1], column) || !parse_int(field[2], row)) return;
  if (unseen_ && picture_) see(picture_());
  ++lines_;
  // The ENG_ operations draw every byte as one English glyph; the others
  // draw Hangul syllables and symbols two columns wide.
  bool english = field[0].starts_with("ENG_");
  // Enlarged text is one piece: its glyphs are not where the columns say.
  if (field[0].ends_with("_SIZE_XY")) {
    std::string piece(text.substr(0, text.find("\\x")));
    int columns = 0;
    for (std::size_t k = 0; k < piece.size();) {
      long c = next_code_point(piece, k);
      columns += c < 0x80 ? 1 : c >= 0x1160 && c <= 0x11FF ? 0 : 2;
    }
    if (columns) put(column, row, std::move(piece), columns);
    return;
  }
  std::string glyph;
  int width = 0;
  auto flush = [&] {
    if (width) put(column, row, glyph, width);
    column += width;
    glyph.clear();
    width = 0;
  };
  for (std::size_t k = 0; k < text.size();) {
    if (text.substr(k).starts_with("\\x")) break;  // a control character: the rest goes elsewhere
    std::size_t start = k;
    long c = next_code_point(text, k);
    if (c < 0) break;
    // Conjoining vowels and finals belong to the syllable before them.
    bool joins = c >= 0x1160 && c <= 0x11FF && width == 2;
    if (!joins) flush();
    glyph += text.substr(start, k - start);
    width = english || c < 0x80 ? 1 : 2;
  }
  flush();
}

void ScreenText::put(int column, int row, std::string text, int width) {
  unread_ = unseen_ = true;
  auto& history = cells_[{row, column}];
  history.push_back(Glyph{std::move(text), width, 0, false, lines_});
  if (history.size() > kHistory) history.erase(history.begin());
}

void ScreenText::see(const Picture& p) {
  for (auto& [at, history] : cells_) {
    auto fresh = std::find_if(history.begin(), history.end(), [](const Glyph& g) { return !g.seen; });
    if (fresh == history.end()) continue;
    history.erase(fresh, history.end() - 1);
    Glyph& g = history.back();
    g.look = look_at(p.pixels, p.width, p.height, at.second, at.first, g.width).hash;
    g.seen = true;
  }
  unseen_ = false;
}

std::string ScreenText::read(const uint8_t* pixels, int width, int height) {
  if (unseen_) see(Picture{pixels, width, height});
  unread_ = false;
  // First the glyph each cell shows, and for each line how many of its
  // glyphs (blanks aside) are still in the cells and how many of them show.
  std::vector<std::pair<std::pair<int, int>, const Glyph*>> shown_at;
  std::map<unsigned, std::pair<int, int>> line_glyphs;  // line -> (kept, shown)
  for (auto it = cells_.begin(); it != cells_.end();) {
    auto [row, column] = it->first;
    auto& history = it->second;
    // A cell holding blanks only is forgotten.
    if (std::all_of(history.begin(), history.end(), [](const Glyph& g) { return g.text == " "; })) {
      it = cells_.erase(it);
      continue;
    }
    const Glyph* shown = nullptr;
    Look l{};
    int looked = 0;  // the width `l` is for
    for (auto g = history.rbegin(); g != history.rend(); ++g) {
      if (g->width != looked) {
        l = look_at(pixels, width, height, column, row, g->width);
        looked = g->width;
      }
      if (l.inside && !l.uniform && g->look == l.hash) {
        shown = &*g;
        break;
      }
    }
    for (const Glyph& g : history) {
      if (g.text == " ") continue;
      auto& [kept, showing] = line_glyphs[g.line];
      ++kept;
      showing += &g == shown;
    }
    if (shown) shown_at.push_back({it->first, shown});
    ++it;
  }
  std::string out;
  int current_row = -1;
  std::string row_text;
  int next_column = 0;
  auto end_row = [&] {
    // Runs of blanks as one space, none at the ends.
    std::string squeezed;
    for (char ch : row_text) {
      if (ch == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += ch;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    if (!squeezed.empty()) out += squeezed + "\n";
    row_text.clear();
  };
  for (const auto& [at, shown] : shown_at) {
    auto [row, column] = at;
    const auto& [kept, showing] = line_glyphs[shown->line];
    if (showing < kept) continue;  // its line is half hidden
    if (row != current_row) {
      if (current_row >= 0) end_row();
      current_row = row;
      next_column = 0;
    }
    if (column < next_column) continue;  // under a wide glyph
    if (column > next_column && !row_text.empty()) row_text += ' ';
    row_text += shown->text;
    next_column = column + shown->width;
  }
  if (current_row >= 0) end_row();
  return out;
}

}  // namespace frontend
