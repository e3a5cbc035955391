/*
 * Writes indexed pictures as 16-colour PNGs with optional notes, and reads back their pixels or
 * their texts. On the way out, encode sets up libpng and encode_into drives it, with the bytes
 * passing through put_bytes into the output file. Errors in encode_into and texts_of come back by
 * longjmp to a setjmp at their top, and their callers then free the libpng structures. read uses
 * libpng's simplified interface instead, which reports failure by its return value.
 */
#include "frontends/common/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string_view>

#include "frontends/common/output_file.h"

namespace png_io {

namespace {

// libpng reports through these: a failed write is kept in the file (with its
// errno) and the encoder stopped; nothing is printed.
void put_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<frontend::OutputFile*>(png_get_io_ptr(png));
  if (!file->write(std::string_view(reinterpret_cast<const char*>(data), length))) png_error(png, "write");
}
// Given to libpng in place of null, for which it would use a default flush that takes the io
// pointer for a FILE*.
void flush_nothing(png_structp) {}
// libpng does not allow an error handler to return. The 1 is what setjmp then yields, which sends
// encode_into or texts_of to its return false.
[[noreturn]] void stop(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void no_warning(png_structp, png_const_charp) {}

// The encoder's steps; libpng leaves them by longjmp on any failure, so
// nothing here owns anything.
bool encode_into(png_structp png, png_infop info, const Image& image, const Notes* notes, uint8_t* row,
                 std::size_t row_bytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int k = 0; k < 16; ++k) palette[k] = {kPalette[k].r, kPalette[k].g, kPalette[k].b};
  png_set_PLTE(png, info, palette, 16);
  // A 4:3 picture: a pixel is (4 / width) wide and (3 / height) high, so
  // the pixels per unit are in the ratio 3 * width : 4 * height.
  png_set_pHYs(png, info, static_cast<png_uint_32>(3 * image.width), static_cast<png_uint_32>(4 * image.height),
               PNG_RESOLUTION_UNKNOWN);
  // libpng copies the texts; these stay alive until then.
  std::string time = notes ? virtual_time_text(notes->virtual_ns) : std::string();
  png_text texts[2]{};
  if (notes) {
    texts[0].compression = PNG_ITXT_COMPRESSION_NONE;  // searchable as it stands
    texts[0].key = const_cast<char*>(kDescriptionKey);
    texts[0].text = const_cast<char*>(notes->description.c_str());
    texts[0].itxt_length = notes->description.size();
    texts[0].lang = const_cast<char*>("");
    texts[0].lang_key = const_cast<char*>("");
    texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[1].key = const_cast<char*>(kVirtualTimeKey);
    texts[1].text = time.data();
    texts[1].text_length = time.size();
    png_set_text(png, info, texts, 2);
  }
  // Writes the chunks set so far, so the notes must be set before this call to precede the pixels.
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* src = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (std::size_t k = 0; k < row_bytes; ++k) {
      uint8_t hi = src[2 * k] & 15;
      // Two pixels share a byte, the left one in the high half: 3 and 12 give 0x3C. In a row of
      // odd width the last low half has no pixel and is 0; with width 5 and k = 2, index 5 is past
      // the end.
      uint8_t lo = 2 * k + 1 < static_cast<std::size_t>(image.width) ? (src[2 * k + 1] & 15) : 0;
      row[k] = static_cast<uint8_t>(hi << 4 | lo);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

// The decoder's steps up to the pixels, left by longjmp on any failure.
bool texts_of(png_structp png, png_infop info, std::FILE* in, std::vector<std::pair<std::string, std::string>>& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, in);
  // Reads up to the first pixel data, so the texts found are those placed before it, as
  // encode_into places them.
  png_read_info(png, info);
  png_textp texts = nullptr;
  int count = png_get_text(png, info, &texts, nullptr);
  for (int k = 0; k < count; ++k) {
    // libpng numbers both iTXt kinds, plain and compressed, from this constant up, and keeps their
    // length in a field of its own; the other texts use text_length.
    bool international = texts[k].compression >= PNG_ITXT_COMPRESSION_NONE;
    out.emplace_back(texts[k].key,
                     std::string(texts[k].text, international ? texts[k].itxt_length : texts[k].text_length));
  }
  return true;
}

bool encode(frontend::OutputFile& file, const Image& image, const Notes* notes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, no_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Serves both failures, since libpng accepts a null png here.
    png_destroy_write_struct(&png, nullptr);
    file.failed(ENOMEM);
    return false;
  }
  png_set_write_fn(png, &file, put_bytes, flush_nothing);
  // Rounded up to whole bytes: 3 for width 5, 2 for width 4. Owned here rather than in
  // encode_into, so that it is released however that ends.
  std::vector<uint8_t> row(static_cast<std::size_t>(image.width + 1) / 2);
  bool done = encode_into(png, info, image, notes, row.data(), row.size());
  png_destroy_write_struct(&png, &info);
  if (!done) file.failed(EIO);  // kept only when no write of the file failed first
  return done && file.ok();
}

}  // namespace

std::string virtual_time_text(uint64_t ns) {
  char text[40];
  // Cut to the microsecond, not rounded: 83120456789 ns gives 83 and 83120456 % 1000000 = 120456,
  // while 999 ns shows as 0.000000. The largest value takes 20 characters, well within the buffer.
  std::snprintf(text, sizeof text, "%llu.%06llu s", static_cast<unsigned long long>(ns / 1'000'000'000),
                static_cast<unsigned long long>(ns / 1000 % 1'000'000));
  return text;
}

std::string write(const std::string& path, const Image& image, const Notes* notes) {
  return frontend::write_whole_file(path, "screenshot",
                                    [&](frontend::OutputFile& f) { return encode(f, image, notes); });
}

std::optional<std::vector<std::pair<std::string, std::string>>> read_texts(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stop, no_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<std::pair<std::string, std::string>> texts;
  // A non-null info implies a non-null png, so texts_of runs only with both.
  bool done = info && texts_of(png, info, in, texts);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  std::fclose(in);
  // Texts gathered before a failure are dropped; an empty list means a readable file without
  // texts.
  if (!done) return std::nullopt;
  return texts;
}

std::optional<Image> read(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& e) -> std::optional<Image> {
    if (error) *error = e;
    return std::nullopt;
  };
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return fail("cannot read " + path + ": " + img.message);
  // Asks libpng to convert whatever the file holds to three bytes per pixel, so palette and RGB
  // files take the same path below.
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
  // The row stride of 0 means rows packed without gaps, which the indexing by 3 * k relies on.
  // libpng releases its own state here on success and failure alike.
  if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr))
    return fail("cannot decode " + path + ": " + img.message);
  Image out{static_cast<int>(img.width), static_cast<int>(img.height), {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // The index stored is the position in kPalette, not in the file's own table, so a file whose
  // palette has another order still decodes to the same pixels. Colours must match exactly; a
  // single other one fails the whole read.
  for (std::size_t k = 0; k < out.pixels.size(); ++k) {
    const uint8_t* p = &rgb[3 * k];
    int found = -1;
    for (int c = 0; c < 16 && found < 0; ++c)
      if (kPalette[c].r == p[0] && kPalette[c].g == p[1] && kPalette[c].b == p[2]) found = c;
    if (found < 0) return fail(path + " has a colour outside the 16-colour palette");
    out.pixels[k] = static_cast<uint8_t>(found);
  }
  return out;
}

}  // namespace png_io
