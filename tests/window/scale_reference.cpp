// The picture the window shows for a screenshot at a given size, for the
// window tests to compare a real window with:
//
//   window_scale_reference FRAME.png WIDTH HEIGHT > picture.ppm
//
// The frame scaled by the window's own scaler into a binary PPM.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/common/png_io.h"
#include "frontends/window/layout.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_scale_reference FRAME.png WIDTH HEIGHT\n");
    return 2;
  }
  std::string error;
  auto image = png_io::read(argv[1], &error);
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (!image || w <= 0 || h <= 0) {
    std::fprintf(stderr, "window_scale_reference: %s\n", image ? "bad size" : error.c_str());
    return 2;
  }
  std::array<uint32_t, 16> palette{};
  for (std::size_t k = 0; k < 16; ++k) {
    const auto& c = png_io::kPalette[k];
    palette[k] = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
  }
  std::vector<uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  window::Scaler scaler;
  scaler.draw(image->pixels.data(), image->width, image->height, palette, out.data(), w, window::Rect{0, 0, w, h}, 0, 0,
              image->width, image->height);
  std::printf("P6\n%d %d\n255\n", w, h);
  std::vector<unsigned char> rgb;
  rgb.reserve(out.size() * 3);
  for (uint32_t p : out) {
    rgb.push_back(static_cast<unsigned char>(p >> 16));
    rgb.push_back(static_cast<unsigned char>(p >> 8));
    rgb.push_back(static_cast<unsigned char>(p));
  }
  return std::fwrite(rgb.data(), 1, rgb.size(), stdout) == rgb.size() ? 0 : 2;
}
