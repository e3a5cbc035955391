/*
 * Compares a picture with a stored PNG and reports the outcome as text, empty for success. The
 * checks run in order: regeneration, a missing golden, an unreadable one, differing sizes, then
 * single pixels. Mismatches leave pictures beside the golden for inspection, and a later match
 * removes them.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testing_support {

std::string golden_path(const std::string& name) {
  return std::string(OSSENDRA_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

std::string compare_with_golden(const std::string& name, const png_io::Image& actual) {
  return compare_with_golden_file(golden_path(name), actual);
}

std::string compare_with_golden_file(const std::string& path, const png_io::Image& actual) {
  std::string name = std::filesystem::path(path).stem().string();
  // Cuts a four-character extension, so the path must end in one: "a/title.png" gives "a/title",
  // the stem for the actual and diff pictures.
  std::string base = path.substr(0, path.size() - 4);
  // With the variable starting with '1' nothing is compared: the picture becomes the new golden,
  // and a failed write is returned as the failure.
  if (const char* regen = std::getenv("OSSENDRA_REGENERATE_GOLDENS"); regen && *regen == '1') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string err = png_io::write(path, actual);
    return err.empty() ? std::string() : err;
  }
  std::string actual_path = base + ".actual.png";
  if (!std::filesystem::exists(path)) {
    png_io::write(actual_path, actual);
    return "no golden image " + path + " (the actual picture is in " + actual_path +
           "; tools/regenerate-goldens.sh makes goldens on purpose)";
  }
  std::string error;
  auto golden = png_io::read(path, &error);
  if (!golden) return error;
  std::ostringstream msg;
  // Sizes must agree before the pixel loop, which uses one index for both pictures.
  if (golden->width != actual.width || golden->height != actual.height) {
    png_io::write(actual_path, actual);
    msg << name << ": size " << actual.width << "x" << actual.height << ", golden " << golden->width << "x"
        << golden->height << " (actual in " << actual_path << ")";
    return msg.str();
  }
  std::size_t differing = 0, first = 0;
  png_io::Image diff{actual.width, actual.height, std::vector<uint8_t>(actual.pixels.size(), 0)};
  for (std::size_t k = 0; k < actual.pixels.size(); ++k) {
    if (actual.pixels[k] != golden->pixels[k]) {
      // The count is still zero only at the first mismatch, so `first` keeps the earliest index.
      if (differing++ == 0) first = k;
      diff.pixels[k] = 12;  // light red marks a differing pixel
    } else {
      diff.pixels[k] = actual.pixels[k] ? 8 : 0;  // the rest dimmed
    }
  }
  if (differing == 0) {
    // Pictures from an earlier failure would be misleading now; removing a file that does not
    // exist is no error.
    std::filesystem::remove(actual_path);
    std::filesystem::remove(base + ".diff.png");
    return {};
  }
  png_io::write(actual_path, actual);
  png_io::write(base + ".diff.png", diff);
  // Pixels are stored row by row: at width 640, index 1290 is x 10, y 2.
  int x = static_cast<int>(first % actual.width), y = static_cast<int>(first / actual.width);
  msg << name << ": " << differing << " pixels differ; first at (" << x << ", " << y << "): actual "
      << int(actual.pixels[first]) << ", golden " << int(golden->pixels[first]) << " (see " << actual_path << " and "
      << base << ".diff.png)";
  return msg.str();
}

}  // namespace testing_support
