// A page of Korean text: HE_OUTS composing every syllable from its parts on
// the modelled VGA, beside FreeType rendering the same syllables 1-bit at
// 16 px from the bitmap font the parts were derived from, blitted into a
// 1-bit 640 x 480 buffer.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "bench/fixture.h"
#include "bench/ratios.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

// 25 lines of 40 syllables, with and without finals, as ordinary prose
// runs them together (the spaces left out).
std::string page_utf8() {
  const char* prose =
      "산길을따라한참을걸어가면작은동굴이나옵니다동굴안은생각보다넓고서늘하며어디선가물방울이떨어지는소리가들립니다"
      "조금더들어가면맑은호수가보이고그너머로커다란짐승한마리가조용히우리를바라보고있습니다두려움을누르고천천히다가가니"
      "짐승은고개를숙이고길을비켜줍니다호숫가를돌아나오면숲속에작은오두막이한채서있고굴뚝에서는하얀연기가피어오릅니다"
      "문을두드리자따뜻한목소리가들어오라고합니다오두막을나와강을건너면모닥불이타오르는야영지에닿게됩니다불가에앉아"
      "하룻밤을보내고나면마침내숲을빠져나가는길이보입니다여행을마친지금당신의마음에가장오래남은장면은무엇인가요";
  std::string all = prose;
  while (all.size() < 3 * 1000) all += prose;
  // Whole syllables of three UTF-8 bytes each.
  return all.substr(0, 3 * 1000);
}

constexpr int kPerLine = 40, kLines = 25;

struct Page {
  std::vector<std::string> johab_lines;  // for HE_OUTS
  std::vector<char32_t> syllables;
  Page() {
    std::string u = page_utf8();
    for (int l = 0; l < kLines; ++l) {
      std::string line = u.substr(static_cast<std::size_t>(3 * kPerLine * l), 3 * kPerLine);
      char buf[256] = {};
      long n = johab::encode_utf8(line, buf, sizeof buf - 1);
      johab_lines.emplace_back(buf, static_cast<std::size_t>(n));
      for (std::size_t k = 0; k + 1 < johab_lines.back().size(); k += 2) {
        auto c = johab::code_to_unicode(static_cast<uint16_t>(static_cast<uint8_t>(line.empty() ? 0 : buf[k]) << 8 |
                                                              static_cast<uint8_t>(buf[k + 1])));
        syllables.push_back(c.c[0]);
      }
    }
  }
};

const Page& page() {
  static const Page p;
  return p;
}

void BM_HE_OUTS_page(benchmark::State& state) {
  bench::VgaMachine vm;
  pc::Machine& machine = vm.machine;
  const Page& p = page();
  int finals = 0;
  for (char32_t c : p.syllables) finals += (c - 0xAC00) % 28 != 0;
  for (auto _ : state) {
    for (int l = 0; l < kLines; ++l)
      HE_OUTS(0, static_cast<i16>(2 * l), 15, p.johab_lines[static_cast<std::size_t>(l)].c_str());
    benchmark::DoNotOptimize(machine.planar().memory());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.syllables.size()));
  state.counters["with_final"] = finals;
}
BENCHMARK(BM_HE_OUTS_page);

// The source bitmap font, found through the package that installs it.
std::string baekmuk_gulim16() {
  FILE* f = popen("dpkg -L xfonts-baekmuk 2>/dev/null | grep '/gulim16.pcf.gz$'", "r");
  if (!f) return {};
  char buf[512] = {};
  std::string path = fgets(buf, sizeof buf, f) ? buf : "";
  pclose(f);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

std::vector<unsigned char> gunzip(const std::string& path) {
  std::vector<unsigned char> out;
  gzFile z = gzopen(path.c_str(), "rb");
  if (!z) return out;
  unsigned char buf[65536];
  for (int n; (n = gzread(z, buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n);
  gzclose(z);
  return out;
}

// The font's KS X 1001 code of a syllable (EUC-KR less 8080h).
unsigned ksc_code(char32_t c) {
  iconv_t cd = iconv_open("EUC-KR", "UTF-32LE");
  char in[4];
  uint32_t v = c;
  std::memcpy(in, &v, 4);
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 4, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || op - out != 2) return 0;
  return (static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1])) & 0x7F7F;
}

// ORs a 1-bit FreeType bitmap into a 1-bit 640 x 480 buffer at pixel (x, y).
void blit(uint8_t* screen, const FT_Bitmap& b, int x, int y) {
  for (unsigned r = 0; r < b.rows; ++r) {
    int line = y + static_cast<int>(r);
    if (line < 0 || line >= 480) continue;
    const uint8_t* src = b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch;
    uint8_t* dst = screen + line * 80;
    for (unsigned k = 0; k < (b.width + 7) / 8; ++k) {
      int px = x + static_cast<int>(8 * k);
      int byte = px >> 3, shift = px & 7;
      if (byte >= 0 && byte < 80) dst[byte] = static_cast<uint8_t>(dst[byte] | src[k] >> shift);
      if (shift && byte + 1 >= 0 && byte + 1 < 80)
        dst[byte + 1] = static_cast<uint8_t>(dst[byte + 1] | src[k] << (8 - shift));
    }
  }
}

void BM_freetype_page(benchmark::State& state) {
  std::string path = baekmuk_gulim16();
  std::vector<unsigned char> font = path.empty() ? std::vector<unsigned char>{} : gunzip(path);
  if (font.empty()) {
    state.SkipWithError("xfonts-baekmuk (gulim16.pcf.gz) is not installed");
    return;
  }
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face)) {
    state.SkipWithError("FreeType cannot load the font");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, 16);
  // The font's own character codes for the page (a conversion the text
  // would have had anyway, done before timing like our Johab literals).
  bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
  if (!unicode && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  std::vector<FT_ULong> codes;
  for (char32_t c : page().syllables) codes.push_back(unicode ? c : ksc_code(c));
  int missing = 0;
  for (FT_ULong c : codes) missing += FT_Get_Char_Index(face, c) == 0;
  std::vector<uint8_t> screen(80 * 480);
  for (auto _ : state) {
    for (std::size_t k = 0; k < codes.size(); ++k) {
      FT_UInt gi = FT_Get_Char_Index(face, codes[k]);
      if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) continue;
      FT_GlyphSlot g = face->glyph;
      int col = static_cast<int>(k % kPerLine), line = static_cast<int>(k / kPerLine);
      blit(screen.data(), g->bitmap, 16 * col + g->bitmap_left, 16 * line + 14 - g->bitmap_top);
    }
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
  state.counters["missing"] = missing;
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_freetype_page);
BENCH_RATIO("BM_HE_OUTS_page", "BM_freetype_page", 0.2, "1,000 composed syllables vs FreeType 1-bit rendering");

}  // namespace
