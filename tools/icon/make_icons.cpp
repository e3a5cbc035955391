// Draws the program's icon from its own Hangul: the syllable 성 as the
// library's text output draws it on a modelled VGA card, in yellow on the
// questionnaire's blue, with rounded corners. Writes the hicolor theme's
// PNG sizes and a scalable SVG made of the glyph's pixels:
//
//   ossendra-icons OUTDIR     OUTDIR/NxN/apps/ossendra.png (16 ... 256),
//                             OUTDIR/scalable/apps/ossendra.svg
//
// Each size shows the 16 x 16 glyph at the largest whole scale that leaves
// a margin of at least an eighth of the icon (one pixel at the smallest).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

constexpr int kGlyph = 16;
constexpr uint32_t kBackground = 0x0000AA, kInk = 0xFFFF55;  // palette 1 and 14
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The syllable's 16 x 16 pixels, lit or not, as HE_OUTS draws it.
std::vector<bool> draw_glyph() {
  pc::Machine machine{pc::vga_profile()};
  pc::MachineScope scope{machine};
  reset_library_state();
  INIT_MODE(0);
  HE_OUTS(0, 0, 15, "성"_jh);
  const pc::Machine::Frame f = machine.visible_frame();
  std::vector<bool> g(kGlyph * kGlyph);
  for (int y = 0; y < kGlyph; ++y)
    for (int x = 0; x < kGlyph; ++x) g[y * kGlyph + x] = f.pixels[static_cast<std::size_t>(y * f.width + x)] != 0;
  return g;
}

struct Layout {
  int scale, offset_x, offset_y;
  double radius;
};

// The glyph's lit pixels span [x0, x1) x [y0, y1); they are centred.
Layout layout(const std::vector<bool>& g, int size) {
  int x0 = kGlyph, x1 = 0, y0 = kGlyph, y1 = 0;
  for (int y = 0; y < kGlyph; ++y)
    for (int x = 0; x < kGlyph; ++x)
      if (g[y * kGlyph + x])
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
  int margin = std::max(1, size / 8);
  int scale = std::max(1, std::min((size - 2 * margin) / (x1 - x0), (size - 2 * margin) / (y1 - y0)));
  return {scale, (size - scale * (x1 - x0)) / 2 - scale * x0, (size - scale * (y1 - y0)) / 2 - scale * y0, size / 6.0};
}

// Coverage of pixel (x, y) by a square of `size` with corners of `radius`
// (sampled 4 x 4), for soft corners.
double coverage(int x, int y, int size, double r) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
      double cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
      inside += (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
    }
  return inside / 16.0;
}

bool write_png(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * size * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

std::vector<uint8_t> render(const std::vector<bool>& g, int size) {
  Layout l = layout(g, size);
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int gx = (x - l.offset_x) / l.scale, gy = (y - l.offset_y) / l.scale;
      bool ink = x >= l.offset_x && y >= l.offset_y && gx < kGlyph && gy < kGlyph && g[gy * kGlyph + gx];
      uint32_t c = ink ? kInk : kBackground;
      uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
      p[3] = static_cast<uint8_t>(255 * coverage(x, y, size, l.radius) + 0.5);
    }
  return rgba;
}

// The glyph's pixels as rectangles, one per horizontal run, on a rounded
// square of 16 x 16 units (the 256-pixel layout, divided by 16).
std::string svg(const std::vector<bool>& g) {
  const int size = 256;
  Layout l = layout(g, size);
  char buf[160];
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  std::snprintf(buf, sizeof buf, "  <rect width=\"256\" height=\"256\" rx=\"%.2f\" fill=\"#%06X\"/>\n", l.radius,
                kBackground);
  s += buf;
  std::snprintf(buf, sizeof buf, "  <g fill=\"#%06X\" shape-rendering=\"crispEdges\">\n", kInk);
  s += buf;
  for (int y = 0; y < kGlyph; ++y)
    for (int x = 0; x < kGlyph;) {
      if (!g[y * kGlyph + x]) {
        ++x;
        continue;
      }
      int run = 0;
      while (x + run < kGlyph && g[y * kGlyph + x + run]) ++run;
      std::snprintf(buf, sizeof buf, "    <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/>\n",
                    l.offset_x + x * l.scale, l.offset_y + y * l.scale, run * l.scale, l.scale);
      s += buf;
      x += run;
    }
  s += "  </g>\n</svg>\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "ossendra: usage: ossendra-icons OUTDIR\n";
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path out = argv[1];
  std::vector<bool> g = draw_glyph();
  for (int size : kSizes) {
    fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir);
    if (!write_png((dir / "ossendra.png").string(), size, render(g, size))) {
      std::cerr << "ossendra: cannot write " << (dir / "ossendra.png").string() << "\n";
      return 1;
    }
  }
  fs::path dir = out / "scalable" / "apps";
  fs::create_directories(dir);
  std::ofstream f(dir / "ossendra.svg");
  f << svg(g);
  if (!f.flush()) {
    std::cerr << "ossendra: cannot write " << (dir / "ossendra.svg").string() << "\n";
    return 1;
  }
  return 0;
}
