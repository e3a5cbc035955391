// The native side of the browser tests (tests/web/drive.mjs):
//
//   web-test-helper events SCRIPT
//       the physical key presses that type a key script, as JSON: for each
//       keystroke the KeyboardEvent.code of its key and the shift flags held
//       (so the page is typed through the same key table the script uses)
//   web-test-helper table
//       every key of the table with the keystroke it must give under a set of
//       shift states, looked up the way the window does (by HID usage)
//   web-test-helper compare RGBA WIDTH HEIGHT PNG OUT
//       compares a canvas read back from the page (raw RGBA bytes) with a
//       headless screenshot pixel for pixel; on a difference writes OUT.png
//       (the page's picture) and says how many pixels differ
//   web-test-helper same-pixels A.png B.png
//       two PNGs (the page's screenshot button, a headless screenshot) read
//       with libpng have the same size and pixels
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/keymap.h"
#include "frontends/common/keyscript.h"
#include "frontends/common/png_io.h"

namespace {

using pc::shift::kAlt;
using pc::shift::kCapsLock;
using pc::shift::kCtrl;
using pc::shift::kLeftShift;
using pc::shift::kNumLock;
using pc::shift::kRightShift;

// The key that gives `k` under `flags`: the main block before the keypad, as
// a person would type it.
const keymap::PhysicalKey* key_for(const pc::KeyEvent& e) {
  const keymap::PhysicalKey* keypad = nullptr;
  for (const auto& key : keymap::keys()) {
    auto ks = keymap::translate(key, e.shift_flags);
    if (!ks || *ks != e.key) continue;
    if (key.kind == keymap::Kind::kKeypad || key.dom_code.starts_with("Numpad")) {
      if (!keypad) keypad = &key;
      continue;
    }
    return &key;
  }
  return keypad;
}

int events(const std::string& script) {
  keyscript::Script tokens;
  try {
    tokens = keyscript::parse(script);
  } catch (const keyscript::ParseError& e) {
    std::cerr << "key script " << e.line() << ":" << e.column() << ": " << e.what() << "\n";
    return 2;
  }
  std::cout << "[";
  bool first = true;
  for (const auto& t : tokens) {
    if (t.is_shot()) continue;
    const keymap::PhysicalKey* key = key_for(t.key);
    if (!key) {
      std::cerr << "no key types (" << int(t.key.key.ch) << ", " << int(t.key.key.scan) << ")\n";
      return 2;
    }
    std::cout << (first ? "" : ",") << "{\"code\":\"" << key->dom_code << "\",\"flags\":" << int(t.key.shift_flags)
              << "}";
    first = false;
  }
  std::cout << "]\n";
  return 0;
}

int table() {
  const uint8_t states[] = {0, kLeftShift, kRightShift, kCtrl, kAlt, kCapsLock, kNumLock, kNumLock | kLeftShift};
  std::cout << "[";
  bool first = true;
  for (const auto& key : keymap::keys()) {
    // The window looks keys up by their HID usage (= SDL scancode).
    const keymap::PhysicalKey* by_hid = keymap::by_hid(key.hid);
    if (!by_hid) {
      std::cerr << key.dom_code << ": no key with HID usage " << key.hid << "\n";
      return 2;
    }
    std::cout << (first ? "" : ",") << "\n{\"code\":\"" << key.dom_code << "\",\"modifier\":"
              << (key.kind == keymap::Kind::kModifier || key.kind == keymap::Kind::kToggle ? "true" : "false")
              << ",\"cases\":[";
    for (std::size_t k = 0; k < std::size(states); ++k) {
      auto ks = keymap::translate(*by_hid, states[k]);
      std::cout << (k ? "," : "") << "{\"flags\":" << int(states[k]) << ",\"key\":";
      if (ks) std::cout << "[" << int(ks->ch) << "," << int(ks->scan) << "]";
      else std::cout << "null";
      std::cout << "}";
    }
    std::cout << "]}";
    first = false;
  }
  std::cout << "]\n";
  return 0;
}

int compare(const std::string& rgba_path, int width, int height, const std::string& png_path, const std::string& out) {
  std::ifstream in(rgba_path, std::ios::binary);
  std::vector<uint8_t> rgba((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    std::cerr << rgba_path << ": " << rgba.size() << " bytes, not " << width << " x " << height << " x 4\n";
    return 1;
  }
  png_io::Image page{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height)};
  for (std::size_t k = 0; k < page.pixels.size(); ++k) {
    const uint8_t* p = &rgba[4 * k];
    int found = -1;
    for (int c = 0; c < 16 && found < 0; ++c)
      if (png_io::kPalette[c].r == p[0] && png_io::kPalette[c].g == p[1] && png_io::kPalette[c].b == p[2]) found = c;
    if (found < 0 || p[3] != 255) {
      std::cerr << "page pixel " << k % width << "," << k / width << " is not a palette colour\n";
      return 1;
    }
    page.pixels[k] = static_cast<uint8_t>(found);
  }
  std::string error;
  auto headless = png_io::read(png_path, &error);
  if (!headless) {
    std::cerr << error << "\n";
    return 1;
  }
  if (headless->width != width || headless->height != height) {
    std::cerr << "page " << width << " x " << height << ", headless " << headless->width << " x " << headless->height
              << "\n";
    png_io::write(out + ".png", page);
    return 1;
  }
  long differ = 0;
  for (std::size_t k = 0; k < page.pixels.size(); ++k) differ += page.pixels[k] != headless->pixels[k];
  if (differ) {
    std::cerr << differ << " pixels differ; the page's picture is in " << out << ".png\n";
    png_io::write(out + ".png", page);
    return 1;
  }
  return 0;
}

int same_pixels(const std::string& a_path, const std::string& b_path) {
  std::string error;
  auto a = png_io::read(a_path, &error);
  auto b = a ? png_io::read(b_path, &error) : std::nullopt;
  if (!a || !b) {
    std::cerr << error << "\n";
    return 1;
  }
  if (a->width != b->width || a->height != b->height || a->pixels != b->pixels) {
    std::cerr << a_path << " (" << a->width << " x " << a->height << ") and " << b_path << " (" << b->width << " x "
              << b->height << ") differ\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 2 && a[0] == "events") return events(a[1]);
  if (a.size() == 1 && a[0] == "table") return table();
  if (a.size() == 6 && a[0] == "compare") return compare(a[1], std::stoi(a[2]), std::stoi(a[3]), a[4], a[5]);
  if (a.size() == 3 && a[0] == "same-pixels") return same_pixels(a[1], a[2]);
  std::cerr << "usage: web-test-helper events SCRIPT | table | compare RGBA WIDTH HEIGHT PNG OUT | same-pixels A B\n";
  return 2;
}
