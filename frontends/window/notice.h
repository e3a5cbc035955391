// Lines the window draws over the picture for the person at it (a
// screenshot saved, the volume, an error, how to close the window at the
// end): in the window's surface only, never in the modelled PC's video
// memory, so that screenshots and recordings show the program's screen
// alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// A line of text as one bit per pixel (1: ink), 16 pixels high: English
// from the program's English font (8 pixels a character), Hangul syllables
// composed from its Hangul font (16 pixels), anything else as '?'.
struct TextBitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> ink;  // w * h, row by row
};
TextBitmap render_text(std::string_view utf8);

// The lines over the picture: a dark panel centred near the bottom of the
// window, `scale` window pixels per text pixel.
struct Overlay {
  std::vector<std::string> lines;
  bool empty() const { return lines.empty(); }
  bool operator==(const Overlay&) const = default;
};

// The text scale for a picture `picture_h` pixels high: the text stays the
// size of the program's own at whole scales (1 up to 959 rows, 2 up to
// 1439, ...).
int overlay_scale(int picture_h);

// Where the overlay goes in a window of ww x wh (nothing when there are no
// lines) and which of its pixels are ink, clipped to the window.
struct OverlayImage {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<bool> ink;  // w * h; false: panel
};
OverlayImage layout_overlay(const Overlay& o, int ww, int wh, int scale);

}  // namespace window
