/*
 * Encodes a GIF through giflib, whose output callback appends every byte to the vector `out_`. The
 * constructor writes the screen descriptor and colour table; control() and image() then add frames
 * through the same `gif_` handle until close() ends it. image() borrows `out_` for its own bytes
 * and afterwards puts back what was there.
 */
#include "frontends/common/gif_stream.h"

#include <gif_lib.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace recorder {

namespace {

int append_to(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  // giflib holds the address of the vector, not its storage, so the contents may be moved out
  // between calls.
  out->insert(out->end(), data, data + length);
  return length;
}

[[noreturn]] void fail(int code) {
  throw std::runtime_error(std::string("cannot encode the recording: ") + GifErrorString(code));
}

// Smallest bit count, at least 1, whose power of two holds all the colours: 5 colours give 3 bits,
// so a table of 8.
int bits_for(std::size_t colours) {
  int bits = 1;
  while ((std::size_t{1} << bits) < colours) ++bits;
  return bits;
}

}  // namespace

GifStream::GifStream(int width, int height, const std::vector<frontend::Rgb>& palette) {
  int error = 0;
  gif_ = EGifOpen(&out_, append_to, &error);
  if (!gif_) fail(error);
  EGifSetGifVersion(gif_, true);
  const int bits = bits_for(palette.size());
  const int count = 1 << bits;
  ColorMapObject* map = GifMakeMapObject(count, nullptr);
  if (!map) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    const frontend::Rgb c = k < palette.size() ? palette[k] : frontend::Rgb{0, 0, 0};
    map->Colors[k] = {c.r, c.g, c.b};
  }
  const int ok = EGifPutScreenDesc(gif_, width, height, bits, 0, map);
  // giflib keeps its own copy of the map, so this one is freed before the result is checked, on
  // success and failure alike.
  GifFreeMapObject(map);
  if (ok != GIF_OK) fail(gif_->Error);
}

GifStream::~GifStream() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

std::vector<uint8_t> GifStream::image(int left, int top, int width, int height, const uint8_t* pixels) {
  std::vector<uint8_t> kept = std::move(out_);
  out_ = {};
  if (EGifPutImageDesc(gif_, left, top, width, height, false, nullptr) != GIF_OK) fail(gif_->Error);
  const auto row = static_cast<std::size_t>(width);
  // giflib takes a line as writable bytes but only reads them.
  auto* p = const_cast<GifPixelType*>(pixels);
  for (int y = 0; y < height; ++y)
    if (EGifPutLine(gif_, p + static_cast<std::size_t>(y) * row, width) != GIF_OK) fail(gif_->Error);
  std::vector<uint8_t> image = std::move(out_);
  out_ = std::move(kept);
  return image;
}

void GifStream::control(uint64_t delay_cs) {
  GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, static_cast<int>(delay_cs), NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&gcb, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) fail(gif_->Error);
}

void GifStream::close() {
  int error = 0;
  const int ok = EGifCloseFile(gif_, &error);
  // Cleared before any throw, so the destructor does not close the handle a second time.
  gif_ = nullptr;
  if (ok != GIF_OK) fail(error);
}

}  // namespace recorder
