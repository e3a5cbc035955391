// The headless front end end to end, as a separate process: options, exit
// statuses and messages, screenshots, and the golden-image harness.
// GCC 12 reports a false -Wrestrict inside std::string's operator+ here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "frontends/common/png_io.h"
#include "frontends/common/recording.h"
#include "tests/support/gif_read.h"
#include "tests/support/golden.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q.append("'\\''");
    else q.push_back(c);
  }
  q.push_back('\'');
  return q;
}

Result run(const std::vector<std::string>& args) {
  fs::path dir = fs::temp_directory_path() / ("ossendra-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cmd = quote(OSSENDRA_BINARY);
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += " >" + quote((dir / "out").string()) + " 2>" + quote((dir / "err").string());
  int raw = std::system(cmd.c_str());
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::fresh_test_directory("headless"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

struct ShotCase {
  const char* adapter;
  int width, height;
};

TEST_F(Headless, EmptyScriptEndsWhileTheTitleWaits) {
  const ShotCase cases[] = {{"vga", 640, 480}, {"ega", 640, 350}, {"ega-mono", 640, 350}, {"hercules", 640, 400}};
  for (const auto& c : cases) {
    std::string shot = path(std::string(c.adapter) + ".png");
    Result r = run({"--headless", std::string("--adapter=") + c.adapter, "--keys-text=", "--shot-at-end=" + shot});
    EXPECT_EQ(r.status, 3) << c.adapter;
    EXPECT_EQ(r.err, "ossendra: key script ended while the program was waiting for a key\n");
    EXPECT_EQ(r.out, "");
    auto img = png_io::read(shot);
    ASSERT_TRUE(img) << c.adapter;
    EXPECT_EQ(img->width, c.width);
    EXPECT_EQ(img->height, c.height);
    // The title box stands in the middle; the corners are black.
    EXPECT_LT(std::count(img->pixels.begin(), img->pixels.end(), 0), c.width * c.height * 99 / 100) << c.adapter;
    EXPECT_EQ(img->pixels[0], 0);
    EXPECT_EQ(img->pixels[static_cast<std::size_t>(c.width) * c.height - 1], 0);
  }
}

TEST_F(Headless, NoSupportedAdapter) {
  for (const char* adapter : {"vga-mono", "none"}) {
    Result r = run({"--headless", std::string("--adapter=") + adapter, "--keys-text=abc"});
    EXPECT_EQ(r.status, 2) << adapter;
    EXPECT_EQ(r.err, "ossendra: no VGA, EGA or Hercules graphics adapter found\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Headless, AltXLeavesThroughTheShutdownPath) {
  // Title, three empty fields, two pagers, then Alt-X on the first question.
  Result r = run(
      {"--headless", "--keys-text=x<Enter><Enter><Enter><Space><Space><Alt-X>", "--shot-at-end=" + path("end.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Thanks You.....");  // no line end
  EXPECT_EQ(r.err, "");
  auto img = png_io::read(path("end.png"));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 720);  // back in the colour text mode
  EXPECT_EQ(img->height, 400);
}

TEST_F(Headless, ScreenshotsAreTakenWhileTheProgramWaits) {
  Result r = run({"--headless", "--keys-text=<shot:" + path("a.png") + ">x<shot:" + path("b.png") +
                                    "><Enter><Enter><Enter><Space><Space><Alt-X>"});
  EXPECT_EQ(r.status, 1);
  for (const char* name : {"a.png", "b.png"}) {
    auto img = png_io::read(path(name));
    ASSERT_TRUE(img) << name;
    EXPECT_EQ(img->width, 640);
    EXPECT_EQ(img->height, 480);
  }
}

TEST_F(Headless, KeysFromAFile) {
  {
    std::ofstream f(path("keys.txt"));
    f << "# a comment\n x <Enter> <Enter>\n<Enter> <Space> <Space> <Alt-X>\n";
  }
  Result r = run({"--headless", "--keys=" + path("keys.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Thanks You.....");
}

TEST_F(Headless, BadInputIsOneClearLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
    int status;
  };
  const Case cases[] = {
      {{"--headless", "--keys-text=ab\n <Nope>"}, "--keys-text:2:2: unknown key <Nope>", 2},
      {{"--headless", "--keys=" + path("missing.txt")}, "cannot read key script", 2},
      {{"--headless", "--keys=" + dir_.string()},
       "ossendra: cannot read key script " + dir_.string() + ": Is a directory",
       2},
      {{"--headless", "--keys=/dev/zero"}, "ossendra: key script /dev/zero is larger than 16 MiB", 2},
      {{"--headless", "--adapter=cga"}, "--adapter", 2},
      {{"--headless", "--frobnicate"}, "--frobnicate", 2},
      {{"--headless", "--keys=a", "--keys-text=b"}, "excludes", 2},
      {{"--headless", "--keys-text=", "--transcript=" + path("no/such/dir/t.txt")},
       "cannot write transcript " + path("no/such/dir/t.txt") + ": No such file or directory",
       2},
      // The run itself happened, but the picture at its end could not be kept.
      {{"--headless", "--keys-text=", "--shot-at-end=" + path("no/such/dir/x.png")},
       "cannot write screenshot " + path("no/such/dir/x.png") + ": No such file or directory",
       2},
  };
  for (const auto& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(path("x.png")));
  }
}

// Options that only mean something in a window are refused with
// --headless, before anything runs; out-of-range values are refused
// whichever front end was asked for.
TEST_F(Headless, WindowOptionsAreUsageErrorsWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--scale=2"}, "ossendra: --scale is for the window"},
      {{"--headless", "--scale=fit"}, "ossendra: --scale is for the window"},
      {{"--headless", "--aspect=square"}, "ossendra: --aspect is for the window"},
      {{"--headless", "--phosphor=amber", "--adapter=hercules"},
       "ossendra: --phosphor is for the window"},  // or a recording
      {{"--headless", "--speed=max"}, "ossendra: --speed is for the window"},
      {{"--headless", "--mute"}, "ossendra: --mute is for the window"},
      {{"--headless", "--volume=30"}, "ossendra: --volume is for the window"},
      {{"--headless", "--volume=08"}, "ossendra: --volume is for the window"},  // decimal: eight
      {{"--volume=101"}, "ossendra: --volume"},
      {{"--volume=0x32"}, "ossendra: --volume: '0x32' is not a whole number from 0 to 100"},
      {{"--volume=+5"}, "ossendra: --volume: '+5' is not a whole number from 0 to 100"},
      {{"--volume= 5"}, "ossendra: --volume: ' 5' is not a whole number from 0 to 100"},
      {{"--scale=+2"}, "ossendra: --scale: '+2' is none of auto, integer, fit, 1..16"},
      {{"--scale= 2"}, "ossendra: --scale: ' 2' is none of auto, integer, fit, 1..16"},
      {{"--headless", "--scale=auto"}, "ossendra: --scale is for the window"},
      {{"--headless", "--shot-dir=/tmp"}, "ossendra: --shot-dir is for the window"},
      {{"--headless", "--reset-settings"}, "ossendra: --reset-settings is for the window"},
      {{"--volume=-1"}, "ossendra: --volume"},
      {{"--scale=0"}, "ossendra: --scale"},
      {{"--scale=wide"}, "ossendra: --scale"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--shot-at-end=" + path("x.png"));
    args.push_back("--keys-text=");
    if (args[0] != "--headless") args.pop_back();  // a window takes no script
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(path("x.png"))) << "the run must not start: " << c.says;
  }
}

TEST_F(Headless, HelpAndVersion) {
  Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* opt : {"--headless", "--adapter", "--keys", "--keys-text", "--shot-at-end", "--transcript"})
    EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
  Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("ossendra"), std::string::npos);
}

TEST_F(Headless, ScreenshotPaletteIsTheStandardOne) {
  png_io::Image img{16, 1, {}};
  for (int c = 0; c < 16; ++c) img.pixels.push_back(static_cast<uint8_t>(c));
  ASSERT_EQ(png_io::write(path("pal.png"), img), "");
  auto back = png_io::read(path("pal.png"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, img.pixels);
  // The file itself: a 4-bit palette image with the sixteen colours.
  std::ifstream f(path("pal.png"), std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(f), {});
  auto plte = bytes.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  EXPECT_EQ(bytes.substr(plte + 4, 6), std::string("\x00\x00\x00\x00\x00\xAA", 6));
  EXPECT_EQ(bytes.substr(plte + 4 + 45, 3), std::string("\xFF\xFF\xFF", 3));
  EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.find("IHDR") + 12]), 4);  // bit depth
  EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.find("IHDR") + 13]), 3);  // colour type: palette
}

// The README's screenshots are what the program draws today: the same keys
// run afresh give the same pictures (tools/regenerate-goldens.sh rewrites
// them along with the goldens).
TEST_F(Headless, ReadmeScreenshotsGolden) {
  std::string script = std::string(OSSENDRA_SOURCE_DIR) + "/tests/scripts/readme-shots.keys";
  std::string cmd = "cd " + quote(dir_.string()) + " && " + quote(OSSENDRA_BINARY) +
                    " --headless --keys=" + quote(script) + " >/dev/null 2>&1";
  int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  ASSERT_EQ(WEXITSTATUS(raw), 1) << "the script ends with Alt-X";
  for (const char* name : {"title", "question"}) {
    auto shot = png_io::read(path(std::string(name) + ".png"));
    ASSERT_TRUE(shot) << name;
    std::string report =
        testing_support::compare_with_golden_file(std::string(OSSENDRA_SOURCE_DIR) + "/docs/" + name + ".png", *shot);
    EXPECT_EQ(report, "") << name;
  }
}

// The harness itself compares, whatever the environment says: a run of
// tools/regenerate-goldens.sh (which sets OSSENDRA_REGENERATE_GOLDENS) must
// not turn its checks into writes.
TEST_F(Headless, GoldenHarnessReportsDifferences) {
  struct KeepEnv {
    std::optional<std::string> saved;
    KeepEnv() {
      if (const char* v = std::getenv("OSSENDRA_REGENERATE_GOLDENS")) saved = v;
      ::unsetenv("OSSENDRA_REGENERATE_GOLDENS");
    }
    ~KeepEnv() {
      if (saved) ::setenv("OSSENDRA_REGENERATE_GOLDENS", saved->c_str(), 1);
    }
  } keep_env;
  png_io::Image a{8, 4, std::vector<uint8_t>(32, 0)};
  std::string golden = path("pic.png");
  // Missing golden: a failure that says so, with the actual picture written.
  EXPECT_NE(testing_support::compare_with_golden_file(golden, a).find("no golden image"), std::string::npos);
  EXPECT_TRUE(fs::exists(path("pic.actual.png")));
  ASSERT_EQ(png_io::write(golden, a), "");
  EXPECT_EQ(testing_support::compare_with_golden_file(golden, a), "");
  EXPECT_FALSE(fs::exists(path("pic.actual.png")));
  png_io::Image b = a;
  b.pixels[8 * 2 + 3] = 14;
  b.pixels[8 * 3 + 0] = 1;
  std::string report = testing_support::compare_with_golden_file(golden, b);
  EXPECT_NE(report.find("2 pixels differ"), std::string::npos) << report;
  EXPECT_NE(report.find("first at (3, 2): actual 14, golden 0"), std::string::npos) << report;
  auto diff = png_io::read(path("pic.diff.png"));
  ASSERT_TRUE(diff);
  EXPECT_EQ(diff->pixels[8 * 2 + 3], 12);
  EXPECT_EQ(diff->pixels[0], 0);
  png_io::Image c{4, 4, std::vector<uint8_t>(16, 0)};
  EXPECT_NE(testing_support::compare_with_golden_file(golden, c).find("size 4x4, golden 8x4"), std::string::npos);
}

// --- recordings -----------------------------------------------------------------------

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The run's virtual length, from its WAV (laid out on the same clock).
double wav_seconds(const std::string& p) {
  std::string w = slurp(p);
  if (w.size() < 44) return -1;
  return static_cast<double>(w.size() - 44) / 2 / 44'100;
}

// The screenshot's colours as the recording shows them.
std::vector<frontend::Rgb> shot_rgb(const std::string& p, frontend::Rgb lit = frontend::kPalette[15]) {
  auto img = png_io::read(p);
  if (!img) return {};
  auto rgb = testing_support::rgb_of_indices(img->pixels);
  for (auto& c : rgb)
    if (c == frontend::kPalette[15]) c = lit;
  return rgb;
}

// Checks what every recording of a run holds: frames that draw over the
// screen, no loop, delays of at least one sample interval (a change in the
// run's last hundredth keeps one of its own, taken from the frame before
// it, and the last frame may be the run's final instant) and delays that add up to the run's
// length rounded to a hundredth. The length comes from the run's WAV, which
// holds every sample before the run's end plus a millisecond (no bell rings
// past the end in these runs): it fixes the end to within one sample.
void expect_timeline(const testing_support::DecodedGif& d, const std::string& wav, const std::string& what) {
  EXPECT_FALSE(d.has_loop_extension) << what;
  for (std::size_t k = 0; k < d.frames.size(); ++k) {
    const int least = k + 3 < d.frames.size() ? 2 : k + 1 < d.frames.size() ? 1 : 0;
    EXPECT_GE(d.frames[k].delay_cs, least) << what << " frame " << k;
    EXPECT_EQ(d.frames[k].disposal, 1) << what << " frame " << k;
  }
  std::string w = slurp(wav);
  ASSERT_GT(w.size(), 44u) << what;
  const uint64_t samples = (w.size() - 44) / 2;
  const uint64_t hi = samples * 1'000'000'000 / 44'100 - 1'000'000, lo = hi - 1'000'000'000 / 44'100 - 1;
  EXPECT_TRUE(d.total_cs() == recorder::centiseconds(lo) || d.total_cs() == recorder::centiseconds(hi))
      << what << ": delays add up to " << d.total_cs() << " hundredths, the run took " << lo << " to " << hi << " ns";
}

TEST_F(Headless, RecordingOfAWholeSessionShowsEveryScreenshotInTurn) {
  // The full session with its screenshots written here.
  std::string script = slurp(std::string(OSSENDRA_SOURCE_DIR) + "/tests/scripts/full-session.keys");
  std::vector<std::string> shots;
  for (std::size_t at = 0; (at = script.find("<shot:", at)) != std::string::npos;) {
    at += 6;
    std::size_t end = script.find('>', at);
    shots.push_back(script.substr(at, end - at));
    script.replace(at, end - at, path(shots.back()));
  }
  ASSERT_GE(shots.size(), 10u);
  {
    std::ofstream f(path("session.keys"));
    f << script;
  }
  const std::vector<std::string> args = {"--headless", "--keys=" + path("session.keys"),
                                         "--audio-out=" + path("run.wav"), "--shot-at-end=" + path("end.png")};
  auto with = [&](const std::string& gif) {
    auto a = args;
    a.push_back("--record=" + gif);
    return a;
  };
  Result r = run(with(path("a.gif")));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string err;
  auto d = testing_support::read_gif(path("a.gif"), &err);
  ASSERT_TRUE(d) << err;
  EXPECT_EQ(d->width, 640);
  EXPECT_EQ(d->height, 480);
  EXPECT_GT(d->frames.size(), 100u);
  // Each screenshot is a frame of the recording, in the order taken.
  std::size_t k = 0;
  for (const auto& name : shots) {
    auto want = shot_rgb(path(name));
    ASSERT_FALSE(want.empty()) << name;
    while (k < d->frames.size() && d->rgb(k) != want) ++k;
    EXPECT_LT(k, d->frames.size()) << name << " is no frame after the one before it";
    if (k == d->frames.size()) break;
  }
  // The run ends in the text mode, which shows a dark screen: so does the
  // recording's last frame.
  auto end = png_io::read(path("end.png"));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->pixels, std::vector<uint8_t>(end->pixels.size(), 0));
  EXPECT_EQ(d->frames.back().picture, std::vector<uint8_t>(640 * 480, 0));
  expect_timeline(*d, path("run.wav"), "full session");

  // The same keys make the same file.
  ASSERT_EQ(run(with(path("b.gif"))).status, 0);
  std::string a = slurp(path("a.gif")), b = slurp(path("b.gif"));
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "two recordings of one script differ";
}

TEST_F(Headless, RecordingOnEveryAdapter) {
  struct Case {
    const char* adapter;
    const char* phosphor;
    frontend::Rgb lit;
    int status;
    std::size_t colours;
  };
  const frontend::Rgb white = frontend::kPalette[15], amber{0xFF, 0xB0, 0x00};
  const Case cases[] = {
      {"vga", nullptr, white, 3, 16},     {"ega", nullptr, white, 3, 16},     {"ega-mono", nullptr, white, 3, 16},
      {"hercules", nullptr, white, 3, 2}, {"hercules", "amber", amber, 3, 2}, {"vga-mono", nullptr, white, 2, 16},
      {"none", nullptr, white, 2, 16},
  };
  for (const auto& c : cases) {
    std::string what = std::string(c.adapter) + (c.phosphor ? std::string(" ") + c.phosphor : "");
    std::string gif = path(what + ".gif"), shot = path(what + "-title.png"), end = path(what + "-end.png");
    std::vector<std::string> args = {
        "--headless",           std::string("--adapter=") + c.adapter, "--keys-text=<shot:" + shot + "> x ghd",
        "--shot-at-end=" + end, "--audio-out=" + path("run.wav"),      "--record=" + gif};
    if (c.phosphor) args.push_back(std::string("--phosphor=") + c.phosphor);
    Result r = run(args);
    EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
    std::string err;
    auto d = testing_support::read_gif(gif, &err);
    ASSERT_TRUE(d) << what << ": " << err;
    auto end_img = png_io::read(end);
    ASSERT_TRUE(end_img) << what;
    EXPECT_EQ(d->width, end_img->width) << what;
    EXPECT_EQ(d->height, end_img->height) << what;
    EXPECT_EQ(d->palette.size(), c.colours) << what;
    // The last frame is the screen as the run left it, pixel for pixel.
    EXPECT_TRUE(d->rgb(d->frames.size() - 1) == shot_rgb(end, c.lit)) << what;
    if (c.status == 3) {
      // The title's screenshot is the frame shown when it was taken.
      auto title = shot_rgb(shot, c.lit);
      bool found = false;
      for (std::size_t k = 0; k < d->frames.size() && !found; ++k) found = d->rgb(k) == title;
      EXPECT_TRUE(found) << what << ": no frame is the title's screenshot";
      EXPECT_GT(d->frames.size(), 3u) << what;
    }
    expect_timeline(*d, path("run.wav"), what);
  }
}

TEST_F(Headless, AWaitInTheScriptShowsTheCursorBlinking) {
  // The name field waits a second with no key: its cursor cell blinks, a
  // phase of about 154 ms, and each stroke is a frame of that cell alone.
  Result r = run(
      {"--headless", "--keys-text=x <wait:1000>", "--record=" + path("blink.gif"), "--audio-out=" + path("run.wav")});
  EXPECT_EQ(r.status, 3) << r.err;
  std::string err;
  auto d = testing_support::read_gif(path("blink.gif"), &err);
  ASSERT_TRUE(d) << err;
  std::size_t strokes = 0;
  for (const auto& f : d->frames)
    if (f.width == 8 && f.height == 16 && f.delay_cs >= 14 && f.delay_cs <= 17) ++strokes;
  EXPECT_GE(strokes, 5u);
  EXPECT_LE(strokes, 7u);
  // The wait is virtual time: the run lasts longer than it.
  EXPECT_GT(wav_seconds(path("run.wav")), 1.0);
  expect_timeline(*d, path("run.wav"), "blink");
}

TEST_F(Headless, ARecordingThatCannotBeWrittenIsOneLineAndStatusTwo) {
  // A folder stands where the file would go, or the folder is missing: the
  // run does not begin. A device that is full: the run ends, the write fails.
  fs::create_directories(path("taken.gif"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--record=" + path("taken.gif")},
       "ossendra: cannot write recording " + path("taken.gif") + ": Is a directory\n"},
      {{"--record=" + path("no-such-folder/x.gif")},
       "ossendra: cannot write recording " + path("no-such-folder/x.gif") + ": No such file or directory\n"},
      {{"--record=/dev/full"},
       "ossendra: key script ended while the program was waiting for a key\n"
       "ossendra: cannot write recording /dev/full: No space left on device\n"},
      {{"--record=" + path("same"), "--shot-at-end=" + path("same")},
       "ossendra: the screenshot and the recording would both be written to " + path("same") + " (see --help)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--keys-text="};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_TRUE(fs::is_directory(path("taken.gif")));
  // Nothing is left beside them: no temporary file, no half a recording.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"taken.gif"});
}

// The README's recording is what the program records today, byte for byte
// (tools/regenerate-goldens.sh and tools/readme-recording.sh make it anew).
TEST_F(Headless, ReadmeRecordingGolden) {
  const std::string committed = std::string(OSSENDRA_SOURCE_DIR) + "/docs/first-question.gif";
  const char* regen = std::getenv("OSSENDRA_REGENERATE_GOLDENS");
  const bool rewrite = regen && *regen == '1';
  Result r = run({"--headless", "--keys=" + std::string(OSSENDRA_SOURCE_DIR) + "/tests/scripts/readme-recording.keys",
                  "--record=" + (rewrite ? committed : path("now.gif"))});
  ASSERT_EQ(r.status, 3) << "the script ends while the first question waits: " << r.err;
  if (rewrite) return;
  std::string now = slurp(path("now.gif")), then = slurp(committed);
  EXPECT_FALSE(now.empty());
  EXPECT_TRUE(now == then) << committed << " is not what the program records today (" << now.size() << " bytes, "
                           << then.size() << " committed): tools/readme-recording.sh makes it anew";
  EXPECT_LE(now.size(), 300'000u);  // small enough for the README
}

}  // namespace
