/*
 * Decodes a GIF with giflib and rebuilds the full picture that stands after each frame. Both
 * read_gif overloads open a handle, from a path or from bytes in memory, and pass it to decode,
 * which does the rest and closes it. Pictures hold indices into the global colour table until
 * rgb() turns them into colours, so they can be compared with screenshots passed through
 * rgb_of_indices.
 */
#include "tests/support/gif_read.h"

#include <gif_lib.h>

#include <cstring>

namespace testing_support {

namespace {

struct Source {
  const std::vector<uint8_t>* bytes;
  std::size_t at = 0;
};

// The read callback giflib calls for input in memory. Near the end it hands over just the bytes
// left, and giflib takes the short count as a failed read, so truncated data ends in a decode
// error.
int take(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  std::size_t n = std::min(static_cast<std::size_t>(length), s->bytes->size() - s->at);
  std::memcpy(out, s->bytes->data() + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

// Takes over the handle and closes it on success and failure alike. A null handle means the open
// failed, and open_error then supplies the message.
std::optional<DecodedGif> decode(GifFileType* gif, int open_error, std::string* error) {
  auto fail = [&](const std::string& e) -> std::optional<DecodedGif> {
    if (error) *error = e;
    if (gif) DGifCloseFile(gif, nullptr);
    return std::nullopt;
  };
  if (!gif) return fail(std::string("cannot open: ") + GifErrorString(open_error));
  if (DGifSlurp(gif) != GIF_OK) return fail(std::string("cannot decode: ") + GifErrorString(gif->Error));
  DecodedGif d;
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  if (!gif->SColorMap) return fail("no global colour table");
  for (int k = 0; k < gif->SColorMap->ColorCount; ++k) {
    const GifColorType& c = gif->SColorMap->Colors[k];
    d.palette.push_back({c.Red, c.Green, c.Blue});
  }
  // One canvas serves the whole file: it starts in the background colour and each frame is painted
  // over what the earlier ones left.
  std::vector<uint8_t> screen(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height),
                              static_cast<uint8_t>(gif->SBackGroundColor));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    for (int e = 0; e < img.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = img.ExtensionBlocks[e];
      // The length test comes first so that memcmp never reads past a short block.
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount >= 11 && std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
        d.has_loop_extension = true;
    }
    // These defaults stand when the frame has no graphics control block: no delay and no
    // transparent colour.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const GifImageDesc& r = img.ImageDesc;
    // This check keeps the canvas writes below within bounds.
    if (r.Left + r.Width > d.width || r.Top + r.Height > d.height) return fail("a frame outside the screen");
    // A picture stores bare indices into the global table, so a frame with its own colours could
    // not be represented.
    if (r.Interlace || r.ColorMap) return fail("an interlaced frame or one with its own colours");
    for (int y = 0; y < r.Height; ++y)
      for (int x = 0; x < r.Width; ++x) {
        uint8_t v = img.RasterBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(r.Width) +
                                   static_cast<std::size_t>(x)];
        // A transparent pixel leaves the earlier frame's colour showing.
        if (gcb.TransparentColor != NO_TRANSPARENT_COLOR && v == gcb.TransparentColor) continue;
        // On a screen 10 wide, pixel (3, 0) of a frame at left 2, top 1 lands at 1 * 10 + 5 = 15.
        screen[static_cast<std::size_t>(r.Top + y) * static_cast<std::size_t>(d.width) +
               static_cast<std::size_t>(r.Left + x)] = v;
      }
    // The canvas is copied into the frame, so painting later frames does not alter it.
    d.frames.push_back({r.Left, r.Top, r.Width, r.Height, gcb.DelayTime, gcb.DisposalMode,
                        gcb.TransparentColor != NO_TRANSPARENT_COLOR, screen});
  }
  DGifCloseFile(gif, nullptr);
  return d;
}

}  // namespace

uint64_t DecodedGif::total_cs() const {
  uint64_t sum = 0;
  for (const auto& f : frames) sum += static_cast<uint64_t>(f.delay_cs);
  return sum;
}

std::vector<frontend::Rgb> DecodedGif::rgb(std::size_t k) const {
  std::vector<frontend::Rgb> out;
  out.reserve(frames[k].picture.size());
  // at() throws for an index beyond the colour table; k itself must be a valid frame number.
  for (uint8_t v : frames[k].picture) out.push_back(palette.at(v));
  return out;
}

std::optional<DecodedGif> read_gif(const std::string& path, std::string* error) {
  int e = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &e);
  return decode(gif, e, error);
}

std::optional<DecodedGif> read_gif(const std::vector<uint8_t>& bytes, std::string* error) {
  // giflib keeps a pointer to this local, which is sound because decode closes the handle before
  // the function returns.
  Source s{&bytes};
  int e = 0;
  GifFileType* gif = DGifOpen(&s, take, &e);
  return decode(gif, e, error);
}

std::vector<frontend::Rgb> rgb_of_indices(const std::vector<uint8_t>& pixels) {
  std::vector<frontend::Rgb> out;
  out.reserve(pixels.size());
  for (uint8_t v : pixels) out.push_back(frontend::kPalette[v & 15]);
  return out;
}

}  // namespace testing_support
