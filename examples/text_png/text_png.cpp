// A line of Korean text drawn into a PNG with the Hangul graphics and
// input library.
//
// The library draws on a modelled VGA card; the machine gives the visible
// picture as palette indices, and libpng writes the strip of it that holds
// the line as an indexed PNG with the adapters' palette. Usage:
//   text_png FILE.png
#include <png.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "hangul/library.h"
#include "platform/machine.h"
#include "platform/palette.h"

namespace {

// Writes `height` rows of `frame` from pixel line `top` as an 8-bit
// indexed PNG; false when the file cannot be written.
bool write_png(const char* path, const pc::Machine::Frame& frame, int top, int height) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const pc::Rgb& c : pc::kPalette) colours.push_back({c.r, c.g, c.b});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(png, info);
    for (int y = top; y < top + height; ++y)
      png_write_row(png, frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: text_png FILE.png\n";
    return 2;
  }
  pc::Machine machine(pc::vga_profile());
  pc::MachineScope scope(machine);
  reset_library_state();
  if (INIT_MODE(0) != 0) {
    std::cerr << "text_png: no graphics adapter\n";
    return 1;
  }
  // Cell row 2 is pixel lines 16 to 31; the strip keeps a cell row of
  // margin above and below.
  BOX_FILL(0, 1, 80, 5, 1);
  HE_OUTS(4, 2, 14, "한글 한 줄을 그림 파일로 옮겨 보았습니다."_jh);
  const pc::Machine::Frame frame = machine.visible_frame();
  if (!write_png(argv[1], frame, 8, 32)) {
    std::cerr << "text_png: cannot write " << argv[1] << "\n";
    return 1;
  }
  std::cout << "wrote " << argv[1] << " (" << frame.width << " x 32)\n";
  return 0;
}
