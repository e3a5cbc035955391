// The 2,350 Hangul syllables of KS X 1001 (EUC-KR B0A1h-C8FEh), in code
// order, as Unicode code points; empty when the C library has no EUC-KR.
// Shared by the font tools and the tests of the font.
#pragma once

#include <iconv.h>

#include <vector>

namespace ks_x_1001 {

inline std::vector<char32_t> syllables() {
  std::vector<char32_t> out;
  iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  for (int a = 0xB0; a <= 0xC8; ++a)
    for (int b = 0xA1; b <= 0xFE; ++b) {
      char in[2] = {static_cast<char>(a), static_cast<char>(b)};
      char32_t u = 0;
      char* ip = in;
      char* op = reinterpret_cast<char*>(&u);
      size_t il = 2, ol = 4;
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) out.push_back(u);
    }
  iconv_close(cd);
  return out;
}

}  // namespace ks_x_1001
