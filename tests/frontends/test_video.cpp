// Video recordings end to end (--record=FILE.mkv / FILE.mp4), decoded with
// Debian's ffmpeg and ffprobe: the pictures are the machine's at their
// instants (exactly in the MKV, to the nearest palette colour in the MP4),
// the sound is --audio-out's, the shape is 4:3, the captions are the
// screen's text, and the same run gives the same file. A short script, so
// that the suite stays quick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/palette.h"
#include "frontends/common/png_io.h"
#include "tests/support/process.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string kScript =
    "x ghdrlfehd<Enter> ska<Enter> AB<Enter> <wait:300> <shot:DIR/details.png> <Space> <wait:300> "
    "<shot:DIR/intro.png> <Space> 5 <wait:300> <shot:DIR/q1.png> <Alt-H> <wait:300> <shot:DIR/help.png> <Space>";

struct Frames {
  int width = 0, height = 0;
  std::vector<double> seconds;      // each frame's start
  std::vector<std::string> pixels;  // RGB, row by row
};

class Video : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::fresh_test_directory("video"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A command's standard output (its standard error to a file).
  std::string output_of(const std::string& command) const {
    std::string out = path("command.out");
    int status = std::system((command + " >" + out + " 2>" + path("command.err")).c_str());
    EXPECT_EQ(status, 0) << command << "\n" << bytes(path("command.err"));
    return bytes(out);
  }
  testing_support::ProcessResult record(const std::string& file, const std::string& adapter = "vga",
                                        const std::vector<std::string>& more = {}) {
    std::string script = kScript;
    for (std::size_t at; (at = script.find("DIR")) != std::string::npos;) script.replace(at, 3, dir_.string());
    std::vector<std::string> args = {"--headless", "--adapter=" + adapter, "--keys-text=" + script,
                                     "--record=" + path(file)};
    args.insert(args.end(), more.begin(), more.end());
    return testing_support::run_ossendra(args);
  }
  // The frames as RGB, each block of `scale` x `scale` pixels as one of
  // its pixels (nearest neighbours: a machine's pixel is one again).
  Frames frames(const std::string& file, int scale) {
    Frames f;
    std::istringstream size(
        output_of("ffprobe -v error -select_streams v:0 -show_entries stream=width,height "
                  "-of csv=p=0:s=x " +
                  file));
    char x;
    size >> f.width >> x >> f.height;
    f.width /= scale;
    f.height /= scale;
    std::istringstream times(output_of(
        "ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time -of csv=p=0 " + file));
    // A line a frame, the time first (side data may add empty lines).
    for (std::string line; std::getline(times, line);)
      if (!line.empty()) f.seconds.push_back(std::stod(line));
    const std::string shrink = std::to_string(scale);
    std::string raw =
        output_of("ffmpeg -v error -i " + file + " -map 0:v -fps_mode passthrough -vf format=rgb24,scale=iw/" + shrink +
                  ":ih/" + shrink + ":flags=neighbor -f rawvideo -pix_fmt rgb24 -");
    std::size_t frame_bytes = static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 3;
    for (std::size_t at = 0; at + frame_bytes <= raw.size(); at += frame_bytes)
      f.pixels.push_back(raw.substr(at, frame_bytes));
    EXPECT_EQ(f.pixels.size(), f.seconds.size());
    return f;
  }
  fs::path dir_;
};

// A frame as palette indices: each pixel the nearest of the sixteen
// colours; `outside` set when `exact` and one is none of them.
std::vector<uint8_t> indices(const std::string& rgb, int width, int height, bool exact, bool* outside) {
  std::vector<uint8_t> out;
  for (std::size_t at = 0; at + 2 < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3; at += 3) {
    int best = 0, best_d = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      const auto& p = frontend::kPalette[static_cast<std::size_t>(c)];
      int dr = static_cast<uint8_t>(rgb[at]) - p.r, dg = static_cast<uint8_t>(rgb[at + 1]) - p.g,
          db = static_cast<uint8_t>(rgb[at + 2]) - p.b;
      int d = dr * dr + dg * dg + db * db;
      if (d < best_d) best = c, best_d = d;
    }
    if (exact && best_d != 0) *outside = true;
    out.push_back(static_cast<uint8_t>(best));
  }
  return out;
}

double seconds_of(const std::string& png) {
  auto texts = png_io::read_texts(png);
  if (!texts || texts->size() != 2) return -1;
  return std::stod((*texts)[1].second);
}

// Each screenshot is a frame of the video shown at its instant (or
// sampled within the one interval after it), and the last frame is the
// screen as the run left it.
void expect_frames_are_the_screens(const std::string& file, bool exact,
                                   const std::function<std::string(const std::string&)>& path, const Frames& f) {
  ASSERT_FALSE(f.pixels.empty());
  for (std::size_t k = 1; k < f.seconds.size(); ++k) EXPECT_LT(f.seconds[k - 1], f.seconds[k]) << k;
  for (const char* shot : {"details.png", "intro.png", "q1.png", "help.png", "end.png"}) {
    SCOPED_TRACE(std::string(file) + " " + shot);
    auto png = png_io::read(path(shot));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, f.width);
    ASSERT_EQ(png->height, f.height);
    double t = seconds_of(path(shot));
    bool found = false, outside = false;
    for (std::size_t k = 0; k < f.pixels.size() && !found; ++k) {
      bool shown_then = f.seconds[k] <= t && (k + 1 == f.seconds.size() || f.seconds[k + 1] > t);
      bool sampled_after = f.seconds[k] > t && f.seconds[k] <= t + 0.021;
      if (!shown_then && !sampled_after) continue;
      found = indices(f.pixels[k], f.width, f.height, exact, &outside) == png->pixels;
    }
    EXPECT_TRUE(found) << "no frame at " << t << " s shows the screenshot";
    EXPECT_FALSE(outside) << "a colour outside the palette";
    if (std::string(shot) == "end.png") {
      EXPECT_EQ(indices(f.pixels.back(), f.width, f.height, exact, &outside), png->pixels);
    }
  }
}

TEST_F(Video, TheMkvHoldsTheMachinesFramesAndSamplesExactly) {
  auto r = record("run.mkv", "vga", {"--audio-out=" + path("run.wav"), "--shot-at-end=" + path("end.png")});
  ASSERT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(output_of("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + path("run.mkv")),
            "ffv1\nflac\nwebvtt\n");
  Frames f = frames(path("run.mkv"), 1);
  expect_frames_are_the_screens(
      "run.mkv", true, [&](const std::string& n) { return path(n); }, f);
  // The sound: --audio-out's samples, every one.
  std::string wav = bytes(path("run.wav"));
  std::size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  std::string pcm = output_of("ffmpeg -v error -i " + path("run.mkv") + " -map 0:a -f s16le -");
  EXPECT_EQ(pcm.size(), wav.size() - data - 8);
  EXPECT_TRUE(pcm == wav.substr(data + 8)) << "the sound differs from --audio-out's";
}

TEST_F(Video, TheMp4ShowsTheFramesInThePalettesColours) {
  auto r = record("run.mp4", "vga", {"--shot-at-end=" + path("end.png")});
  ASSERT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(output_of("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + path("run.mp4")),
            "h264\naac\nmov_text\n");
  // Twice the size: each pixel of the machine a 2 x 2 block, so that its
  // chroma is its own.
  EXPECT_EQ(output_of("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x " +
                      path("run.mp4")),
            "1280x960\n");
  Frames f = frames(path("run.mp4"), 2);
  expect_frames_are_the_screens(
      "run.mp4", false, [&](const std::string& n) { return path(n); }, f);
}

TEST_F(Video, EveryAdapterIsShownAtFourToThree) {
  for (const char* adapter : {"vga", "ega", "hercules"})
    for (const char* file : {"a.mp4", "a.mkv"}) {
      SCOPED_TRACE(std::string(adapter) + " " + file);
      auto r = testing_support::run_ossendra(
          {"--headless", std::string("--adapter=") + adapter, "--keys-text=x", "--record=" + path(file)});
      ASSERT_EQ(r.status, 3) << r.err;
      EXPECT_EQ(output_of("ffprobe -v error -select_streams v:0 -show_entries stream=display_aspect_ratio -of "
                          "csv=p=0 " +
                          path(file)),
                "4:3\n");
    }
}

// The speaker's tones in the MP4: where the WAV sounds, the AAC sounds, at
// the same pitch, within one audio frame (1024 samples).
TEST_F(Video, TheMp4SoundsTheSpeakersTonesAtTheirTimes) {
  auto r = record("run.mp4", "vga", {"--audio-out=" + path("run.wav")});
  ASSERT_EQ(r.status, 3) << r.err;
  std::string wav = bytes(path("run.wav"));
  std::string want = wav.substr(wav.find("data") + 8);
  std::string got = output_of("ffmpeg -v error -i " + path("run.mp4") + " -map 0:a -f s16le -ac 1 -ar 44100 -");
  auto sample = [](const std::string& s, std::size_t k) {
    return static_cast<int16_t>(static_cast<uint8_t>(s[2 * k]) | static_cast<uint8_t>(s[2 * k + 1]) << 8);
  };
  constexpr std::size_t kBlock = 1024;
  auto loudness = [&](const std::string& s, std::size_t block) {
    double sum = 0;
    for (std::size_t k = block * kBlock; k < (block + 1) * kBlock && 2 * k + 1 < s.size(); ++k)
      sum += std::abs(sample(s, k));
    return sum / kBlock;
  };
  auto crossings = [&](const std::string& s, std::size_t block) {
    int n = 0;
    for (std::size_t k = block * kBlock + 1; k < (block + 1) * kBlock && 2 * k + 1 < s.size(); ++k)
      n += (sample(s, k - 1) < 0) != (sample(s, k) < 0);
    return n;
  };
  std::size_t blocks = want.size() / 2 / kBlock, loud = 0;
  ASSERT_GE(got.size(), want.size() - 2 * kBlock);
  for (std::size_t b = 1; b + 1 < blocks; ++b) {
    bool sounds = loudness(want, b - 1) > 2000 && loudness(want, b) > 2000 && loudness(want, b + 1) > 2000;
    bool silent = loudness(want, b - 1) == 0 && loudness(want, b) == 0 && loudness(want, b + 1) == 0;
    if (sounds) {
      ++loud;
      EXPECT_GT(loudness(got, b), 1000) << "block " << b;
      EXPECT_NEAR(crossings(got, b), crossings(want, b), 4) << "block " << b;
    }
    if (silent) {
      EXPECT_LT(loudness(got, b), 100) << "block " << b;
    }
  }
  EXPECT_GT(loud, 2u);  // the bell of the wrong answer key 5 at least
}

TEST_F(Video, TheSameRunGivesTheSameFiles) {
  for (const char* file : {"a.mp4", "a.mkv"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(record(file).status, 3);
    std::string first = bytes(path(file)), first_vtt = bytes(path("a.vtt"));
    ASSERT_EQ(record(file).status, 3);
    EXPECT_TRUE(bytes(path(file)) == first);
    EXPECT_EQ(bytes(path("a.vtt")), first_vtt);
  }
}

// The captions beside the video and inside it: the lines of the screens,
// each cue shown at the screenshot of its screen.
TEST_F(Video, CaptionsAreTheScreensTextAtItsTimes) {
  ASSERT_EQ(record("run.mkv").status, 3);
  std::string vtt = bytes(path("run.vtt"));
  ASSERT_EQ(vtt.rfind("WEBVTT\n", 0), 0u);
  auto texts = png_io::read_texts(path("q1.png"));
  ASSERT_TRUE(texts);
  double t = seconds_of(path("q1.png"));
  // Every line of the question's screen has a cue shown at the shot.
  std::istringstream lines((*texts)[0].second);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    std::string text = line;
    for (std::size_t at; (at = text.find('&')) != std::string::npos && text.compare(at, 5, "&amp;") != 0;)
      text.replace(at, 1, "&amp;");
    bool shown = false;
    for (std::size_t at = vtt.find("\n" + text + "\n"); at != std::string::npos && !shown;
         at = vtt.find("\n" + text + "\n", at + 1)) {
      std::size_t head = vtt.rfind("\n\n", at);
      int h1, m1, h2, m2;
      double s1, s2;
      if (std::sscanf(vtt.c_str() + head + 2, "%d:%d:%lf --> %d:%d:%lf", &h1, &m1, &s1, &h2, &m2, &s2) == 6)
        shown = h1 * 3600 + m1 * 60 + s1 <= t + 0.021 && t < h2 * 3600 + m2 * 60 + s2;
    }
    EXPECT_TRUE(shown) << line;
    ++checked;
  }
  EXPECT_GT(checked, 5);
  // The track inside holds the same lines.
  std::string track = output_of("ffmpeg -v error -i " + path("run.mkv") + " -map 0:s -f webvtt -");
  EXPECT_NE(track.find("1. 앞에 산이 보이기 시작합니다."), std::string::npos);
  EXPECT_NE(vtt.find("\n1. 앞에 산이 보이기 시작합니다.\n"), std::string::npos);
}

TEST_F(Video, AVideoThatCannotBeWrittenIsOneLineAndStatusTwo) {
  for (const char* file : {"a.mp4", "a.mkv"}) {
    SCOPED_TRACE(file);
    auto missing = testing_support::run_ossendra(
        {"--headless", "--keys-text=x", "--record=" + path(std::string("no/such/") + file)});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
    EXPECT_NE(missing.err.find("ossendra: cannot write recording"), std::string::npos) << missing.err;
    testing_support::ProcessOptions small;
    small.file_size_limit = 20'000;
    auto full = testing_support::run_ossendra(
        {"--headless", "--keys-text=x ghdrlfehd<Enter>", "--record=" + path(file)}, small);
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("ossendra: cannot write recording " + path(file)), std::string::npos) << full.err;
    EXPECT_FALSE(fs::exists(path(file)));
    // The captions are a file of the run as any other.
    std::string captions = path(std::string(file).replace(2, 3, "vtt"));
    auto clash = testing_support::run_ossendra(
        {"--headless", "--keys-text=x", "--record=" + path(file), "--transcript=" + captions});
    EXPECT_EQ(clash.status, 2);
    EXPECT_EQ(clash.err,
              "ossendra: the transcript and the captions would both be written to " + captions + " (see --help)\n");
    EXPECT_FALSE(fs::exists(captions));
  }
}

}  // namespace
