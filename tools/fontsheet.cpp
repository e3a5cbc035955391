// Draws Hangul with the library's own text output on a modelled VGA card and
// saves what came out, for people and for the legibility measurement:
//
//   ossendra-fontsheet --ks OUT.png        the 2,350 KS X 1001 syllables
//   ossendra-fontsheet --all OUT.png       all 11,172 syllables
//   ossendra-fontsheet --pages TEXT PREFIX the UTF-8 lines of TEXT laid out
//                                          as pages of 640 x 480 (19 lines
//                                          each), PREFIX-00.png, ...
//
// Sheets are black on white at twice the size, syllables 2 pixels apart in
// code order: the 2,350 in rows of 50, the 11,172 in rows of 84 (three
// initial-and-vowel pairs with their 28 finals each).
// Pages are black on white, upscaled 2x (nearest neighbour): text line k is
// drawn with HE_OUTS at column 2, cell row 2 + 3k (16 pixels of margin,
// lines 24 pixels apart). Characters that have no Johab or English code are
// drawn as spaces.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/png_io.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"
#include "tools/ks_x_1001.h"

namespace {

constexpr int kGap = 2;
constexpr int kScale = 2;
constexpr int kKsColumns = 50;
constexpr int kAllColumns = 84;  // three finals groups of 28 per row
constexpr int kPageLines = 19;
constexpr uint8_t kInk = 0, kPaper = 15;  // palette indices: black, white

struct Vga {
  pc::Machine machine{pc::vga_profile()};
  pc::MachineScope scope{machine};
  Vga() {
    reset_library_state();
    INIT_MODE(0);
  }
};

std::string johab_text(const std::u32string& line) {
  std::string out;
  for (char32_t c : line) {
    uint16_t code = (c >= 0xAC00 && c <= 0xD7A3) ? johab::unicode_to_code(c) : 0;
    if (code) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : ' ';
    }
  }
  return out;
}

// The 16x16 ink of the syllables drawn by HE_OUTS, 1200 to a screen.
std::vector<std::vector<bool>> draw_syllables(const std::vector<char32_t>& syllables) {
  std::vector<std::vector<bool>> glyphs;
  Vga vga;
  for (std::size_t start = 0; start < syllables.size(); start += 1200) {
    INIT_MODE(0);
    const std::size_t n = std::min<std::size_t>(1200, syllables.size() - start);
    for (std::size_t k = 0; k < n; ++k) {
      const std::string text = johab_text(std::u32string(1, syllables[start + k]));
      HE_OUTS(static_cast<i16>(2 * (k % 40)), static_cast<i16>(2 * (k / 40)), 15, text.c_str());
    }
    const pc::Machine::Frame f = vga.machine.visible_frame();
    for (std::size_t k = 0; k < n; ++k) {
      std::vector<bool> g(256);
      const int x0 = static_cast<int>(16 * (k % 40)), y0 = static_cast<int>(16 * (k / 40));
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
          g[static_cast<std::size_t>(16 * r + c)] =
              f.pixels[static_cast<std::size_t>((y0 + r) * f.width + x0 + c)] != 0;
      glyphs.push_back(std::move(g));
    }
  }
  return glyphs;
}

png_io::Image sheet(const std::vector<std::vector<bool>>& glyphs, int columns) {
  const int rows = (static_cast<int>(glyphs.size()) + columns - 1) / columns;
  png_io::Image img;
  img.width = (columns * (16 + kGap) + kGap) * kScale;
  img.height = (rows * (16 + kGap) + kGap) * kScale;
  img.pixels.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), kPaper);
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    const int x0 = kGap + static_cast<int>(k % static_cast<std::size_t>(columns)) * (16 + kGap);
    const int y0 = kGap + static_cast<int>(k / static_cast<std::size_t>(columns)) * (16 + kGap);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        if (!glyphs[k][static_cast<std::size_t>(16 * r + c)]) continue;
        for (int dy = 0; dy < kScale; ++dy)
          for (int dx = 0; dx < kScale; ++dx)
            img.pixels[static_cast<std::size_t>(((y0 + r) * kScale + dy) * img.width + (x0 + c) * kScale + dx)] = kInk;
      }
  }
  return img;
}

std::u32string decode(const std::string& utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    long c = johab::utf8_next(utf8, i);
    out += c < 0 ? johab::kReplacement : static_cast<char32_t>(c);
  }
  return out;
}

int pages(const std::string& text_path, const std::string& prefix) {
  std::ifstream in(text_path);
  if (!in) {
    std::cerr << "ossendra: cannot read " << text_path << "\n";
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(johab_text(decode(line)));
  Vga vga;
  for (std::size_t start = 0, page = 0; start < lines.size(); start += kPageLines, ++page) {
    INIT_MODE(0);
    for (std::size_t k = 0; k < kPageLines && start + k < lines.size(); ++k)
      HE_OUTS(2, static_cast<i16>(2 + 3 * k), 15, lines[start + k].c_str());
    const pc::Machine::Frame f = vga.machine.visible_frame();
    png_io::Image img;
    img.width = 2 * f.width;
    img.height = 2 * f.height;
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height));
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        img.pixels[static_cast<std::size_t>(y * img.width + x)] =
            f.pixels[static_cast<std::size_t>((y / 2) * f.width + x / 2)] ? kInk : kPaper;
    char name[16];
    std::snprintf(name, sizeof name, "-%02zu.png", page);
    if (std::string err = png_io::write(prefix + name, img); !err.empty()) {
      std::cerr << "ossendra: " << err << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && (args[0] == "--ks" || args[0] == "--all")) {
    std::vector<char32_t> syllables;
    if (args[0] == "--ks") {
      syllables = ks_x_1001::syllables();
      if (syllables.size() != 2350) {
        std::cerr << "ossendra: no EUC-KR conversion in this C library\n";
        return 1;
      }
    } else {
      for (char32_t u = 0xAC00; u <= 0xD7A3; ++u) syllables.push_back(u);
    }
    const auto glyphs = draw_syllables(syllables);
    if (std::string err = png_io::write(args[1], sheet(glyphs, args[0] == "--ks" ? kKsColumns : kAllColumns));
        !err.empty()) {
      std::cerr << "ossendra: " << err << "\n";
      return 1;
    }
    return 0;
  }
  if (args.size() == 3 && args[0] == "--pages") return pages(args[1], args[2]);
  std::cerr << "ossendra: usage: ossendra-fontsheet --ks OUT.png | --all OUT.png | --pages TEXT PREFIX\n";
  return 2;
}
