// The GIF recorder: frames for changes only, each the changed rectangle,
// delays that carry their remainders, pictures that decode back exactly;
// and the sampling of a machine's picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "frontends/common/gif_recorder.h"
#include "frontends/common/recording.h"
#include "tests/support/fixture.h"
#include "tests/support/gif_read.h"

namespace {

using recorder::GifRecorder;
using testing_support::DecodedGif;
using testing_support::read_gif;

constexpr uint64_t kMs = 1'000'000;
const std::vector<frontend::Rgb> k16(frontend::kPalette.begin(), frontend::kPalette.end());

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height, uint8_t fill = 0)
      : w(width), h(height), px(static_cast<std::size_t>(width * height), fill) {}
  Picture& set(int x, int y, uint8_t v) {
    px[static_cast<std::size_t>(y * w + x)] = v;
    return *this;
  }
};

DecodedGif decode(const std::vector<uint8_t>& bytes) {
  std::string err;
  auto d = read_gif(bytes, &err);
  EXPECT_TRUE(d) << err;
  return d ? *d : DecodedGif{};
}

TEST(GifRecorder, DelaysCarryTheirRemaindersAndAddUpToTheRun) {
  struct Case {
    const char* name;
    std::vector<uint64_t> changes_ns;  // a new picture at each
    uint64_t end_ns;
    std::vector<int> delays;
    int final_picture = -1;  // given to finish: the same as the last change (0) or a new one (1)
  };
  const Case cases[] = {
      // 12.3 ms, 15.6 ms, 13.1 ms: rounded on the timeline 0, 1, 3, 4.
      {"remainders carried", {0, 12'300'000, 27'900'000}, 41'000'000, {1, 2, 1}},
      // Three frames of 14 ms each would each round to 1; carried they
      // take 1, 2, 1 (and the run's 42 ms rounds to 4).
      {"short frames", {0, 14 * kMs, 28 * kMs}, 42 * kMs, {1, 2, 1}},
      {"a single picture", {0}, 1234 * kMs, {123}},
      {"first stamp is the start", {7 * kMs, 30 * kMs}, 50 * kMs, {3, 2}},
      {"a change in the run's last hundredth", {0, 100 * kMs}, 101 * kMs, {10, 0}},
      // 700 s is more than a delay field holds: the frame is split.
      {"a frame longer than a delay holds", {0, 700'000 * kMs}, 700'010 * kMs, {65535, 4465, 1}},
      // The end's picture is the last frame; the change just before it in
      // the same hundredth is still seen, for a hundredth of the frame
      // before it.
      {"a last picture after a change in its hundredth", {0, 100 * kMs}, 104 * kMs, {9, 1, 0}, 1},
      {"a last picture as shown", {0, 100 * kMs}, 104 * kMs, {10, 0}, 0},
  };
  for (const auto& c : cases) {
    GifRecorder rec(4, 3, k16);
    for (std::size_t k = 0; k < c.changes_ns.size(); ++k) {
      Picture p(4, 3, static_cast<uint8_t>(k + 1));
      rec.picture(c.changes_ns[k], p.px.data());
    }
    Picture last(4, 3, static_cast<uint8_t>(c.changes_ns.size() + static_cast<std::size_t>(c.final_picture)));
    DecodedGif d = decode(rec.finish(c.end_ns, c.final_picture >= 0 ? last.px.data() : nullptr));
    if (c.final_picture >= 0) {
      EXPECT_EQ(d.frames.back().picture, last.px) << c.name;
    }
    std::vector<int> delays;
    for (const auto& f : d.frames) delays.push_back(f.delay_cs);
    EXPECT_EQ(delays, c.delays) << c.name;
    EXPECT_EQ(d.total_cs(), recorder::centiseconds(c.end_ns)) << c.name;
  }
}

TEST(GifRecorder, FramesForChangesOnly) {
  // Each step: a time and a picture (as pixel writes on the previous one).
  GifRecorder rec(8, 6, k16);
  Picture p(8, 6, 1);
  rec.picture(0, p.px.data());
  rec.picture(50 * kMs, p.px.data());  // the same again: merged
  p.set(2, 1, 4);
  rec.picture(100 * kMs, p.px.data());  // one pixel
  p.set(2, 1, 1).set(5, 4, 9);
  rec.picture(200 * kMs, p.px.data());  // one back, one elsewhere
  p.set(0, 0, 7);
  rec.picture(301 * kMs, p.px.data());  // replaced within its hundredth
  p.set(0, 0, 1).set(7, 5, 2);
  rec.picture(302 * kMs, p.px.data());
  p.set(7, 5, 1);
  rec.picture(400 * kMs, p.px.data());  // a change ...
  p.set(7, 5, 2);
  rec.picture(402 * kMs, p.px.data());  // ... undone in the same hundredth: nothing
  DecodedGif d = decode(rec.finish(500 * kMs));

  ASSERT_EQ(d.frames.size(), 4u);
  struct Want {
    int left, top, width, height, delay;
  };
  const Want want[] = {{0, 0, 8, 6, 10}, {2, 1, 1, 1, 10}, {2, 1, 4, 4, 10}, {7, 5, 1, 1, 20}};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& f = d.frames[k];
    EXPECT_EQ(f.left, want[k].left) << k;
    EXPECT_EQ(f.top, want[k].top) << k;
    EXPECT_EQ(f.width, want[k].width) << k;
    EXPECT_EQ(f.height, want[k].height) << k;
    EXPECT_EQ(f.delay_cs, want[k].delay) << k;
    EXPECT_EQ(f.disposal, 1) << k;  // drawn over what is there
    EXPECT_FALSE(f.transparent) << k;
  }
  EXPECT_EQ(d.frames.back().picture, p.px);
  EXPECT_FALSE(d.has_loop_extension);  // played once
  EXPECT_EQ(rec.frames(), 4u);
}

TEST(GifRecorder, PicturesDecodeBackExactly) {
  struct Case {
    int w, h;
    std::vector<frontend::Rgb> palette;
  };
  const Case cases[] = {
      {640, 480, k16},
      {720, 348, {{0, 0, 0}, {0xFF, 0xB0, 0x00}}},  // black and amber
      {3, 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},    // padded to four entries
  };
  std::mt19937 rng(7);
  for (const auto& c : cases) {
    const auto colours = static_cast<unsigned>(c.palette.size());
    GifRecorder rec(c.w, c.h, c.palette);
    std::vector<std::vector<uint8_t>> given;
    Picture p(c.w, c.h);
    for (int k = 0; k < 6; ++k) {
      // A random rectangle of random colours, or noise everywhere.
      std::uniform_int_distribution<int> x(0, c.w - 1), y(0, c.h - 1);
      int x0 = x(rng), y0 = y(rng), x1 = x(rng), y1 = y(rng);
      if (k == 3) x0 = 0, y0 = 0, x1 = c.w - 1, y1 = c.h - 1;
      for (int yy = std::min(y0, y1); yy <= std::max(y0, y1); ++yy)
        for (int xx = std::min(x0, x1); xx <= std::max(x0, x1); ++xx)
          p.set(xx, yy, static_cast<uint8_t>(rng() % colours));
      rec.picture(static_cast<uint64_t>(k) * 30 * kMs, p.px.data());
      given.push_back(p.px);
    }
    DecodedGif d = decode(rec.finish(200 * kMs));
    EXPECT_EQ(d.width, c.w);
    EXPECT_EQ(d.height, c.h);
    ASSERT_GE(d.palette.size(), c.palette.size());
    EXPECT_EQ(std::vector<frontend::Rgb>(d.palette.begin(), d.palette.begin() + static_cast<long>(c.palette.size())),
              c.palette);
    // Equal consecutive pictures (a rectangle that drew what was there) merge.
    std::vector<std::vector<uint8_t>> distinct;
    for (const auto& g : given)
      if (distinct.empty() || distinct.back() != g) distinct.push_back(g);
    ASSERT_EQ(d.frames.size(), distinct.size()) << c.w;
    for (std::size_t k = 0; k < distinct.size(); ++k)
      EXPECT_EQ(d.frames[k].picture, distinct[k]) << c.w << " frame " << k;
  }
}

// Pictures that change in random rectangles, some within one hundredth of
// the change before (replacing it, sometimes undoing it), some writing what
// was there: two colours, so that changes often come to nothing.
struct Step {
  uint64_t t_ns;
  GifRecorder::Area area;  // where this picture differs from the one before
  std::vector<uint8_t> px;
};
std::vector<Step> banded_steps(int w, int h, unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::vector<Step> steps;
  Picture p(w, h);
  uint64_t t = 0;
  for (int k = 0; k < count; ++k) {
    int a = static_cast<int>(rng() % static_cast<unsigned>(h));
    int b = a + 1 + static_cast<int>(rng() % static_cast<unsigned>(h - a));
    int l = static_cast<int>(rng() % static_cast<unsigned>(w));
    int r = l + 1 + static_cast<int>(rng() % static_cast<unsigned>(w - l));
    for (int n = static_cast<int>(rng() % 6); n >= 0; --n)
      p.set(l + static_cast<int>(rng() % static_cast<unsigned>(r - l)),
            a + static_cast<int>(rng() % static_cast<unsigned>(b - a)), static_cast<uint8_t>(rng() % 2));
    t += rng() % 3 == 0 ? 2 * kMs : 20 * kMs + rng() % (30 * kMs);
    steps.push_back({t, {l, a, r, b}, p.px});
  }
  return steps;
}

TEST(GifRecorder, TheFileIsTheSameForAnyNumberOfWorkers) {
  // Compressed as they come, or by one or several workers beside the run,
  // the pictures taken on the recorder's thread or the caller's: the frames
  // are put together in their order, whoever compressed them. A frame too
  // long for one delay adds frames of its own on the way.
  const auto steps = banded_steps(64, 40, 11, 300);
  auto record = [&](int workers, GifRecorder::Taking taking = GifRecorder::Taking::kOwnThread) {
    GifRecorder rec(64, 40, k16, workers, {}, taking);
    for (const auto& s : steps) rec.picture(s.t_ns, s.px.data());
    rec.picture(steps.back().t_ns + 700'000 * kMs, Picture(64, 40, 3).px.data());
    return rec.finish(steps.back().t_ns + 700'100 * kMs);
  };
  const std::vector<uint8_t> alone = record(0);
  DecodedGif d = decode(alone);
  EXPECT_GT(d.frames.size(), 150u);
  EXPECT_EQ(d.frames.back().picture, Picture(64, 40, 3).px);
  for (int workers : {1, 3, 8}) EXPECT_TRUE(record(workers) == alone) << workers << " workers";
  for (int workers : {0, 2})
    EXPECT_TRUE(record(workers, GifRecorder::Taking::kByCaller) == alone) << workers << " workers, taken by the caller";
}

// A thread starter that starts the first `allowed` threads asked of it and
// then fails as a limit on processes makes std::thread fail.
struct LimitedStarter {
  int allowed;
  std::shared_ptr<int> started = std::make_shared<int>(0);
  std::thread operator()(std::function<void()> body) const {
    if (*started >= allowed) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++*started;
    return std::thread(std::move(body));
  }
};

TEST(GifRecorder, WorkersThatCannotStartAreDoneWithoutAndTheFileIsTheSame) {
  // Four compressing workers and the taking thread asked for; the system
  // starts some, one or none of them.
  const auto steps = banded_steps(64, 40, 5, 200);
  auto record = [&](int workers, const recorder::ThreadStarter& starter) {
    GifRecorder rec(64, 40, k16, workers, {}, GifRecorder::Taking::kOwnThread, starter);
    for (const auto& s : steps) rec.picture(s.t_ns, s.px.data());
    return std::make_pair(rec.finish(steps.back().t_ns + 100 * kMs), rec.workers());
  };
  const std::vector<uint8_t> alone = record(0, recorder::start_thread).first;
  struct Case {
    int allowed;
    std::size_t workers;  // as started: compressing and taking
  };
  // All of them; the compressing ones but not the taking one; one; none.
  for (const Case c : {Case{5, 5}, Case{4, 4}, Case{1, 1}, Case{0, 0}}) {
    const auto [file, workers] = record(4, LimitedStarter{c.allowed});
    EXPECT_EQ(workers, c.workers) << c.allowed << " threads allowed";
    EXPECT_TRUE(file == alone) << c.allowed << " threads allowed";
  }
}

TEST(GifRecorder, AreasGivenAreAllThatIsLookedAtAndChangeNothing) {
  // Told which rectangle may differ from the picture before, the recorder
  // looks only there and writes the same file as when it compares
  // everything, through changes that replace or undo one another within a
  // hundredth; with workers the area alone is handed to their thread.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const auto steps = banded_steps(24, 16, seed, 400);
    GifRecorder all(24, 16, k16, 0), in_area(24, 16, k16, 0), threaded(24, 16, k16, 2);
    for (const auto& s : steps) {
      all.picture(s.t_ns, s.px.data());
      in_area.picture(s.t_ns, s.px.data(), s.area);
      threaded.picture(s.t_ns, s.px.data(), s.area);
    }
    const uint64_t end = steps.back().t_ns + 40 * kMs;
    const std::vector<uint8_t> want = all.finish(end);
    EXPECT_TRUE(in_area.finish(end) == want) << "seed " << seed;
    EXPECT_TRUE(threaded.finish(end) == want) << "seed " << seed << ", threaded";
  }
}

// Hashes for the repeats' lookup: the standard one, one that makes every
// frame of a rectangle collide (only the comparison of the pixels tells
// them apart) and one that never matches (every frame compressed).
struct NamedHash {
  const char* name;
  GifRecorder::PixelHash hash;
};
std::vector<NamedHash> lookup_hashes() {
  return {{"standard", {}},
          {"colliding", [](std::span<const uint8_t>) { return uint64_t{42}; }},
          {"never equal", [n = uint64_t{0}](std::span<const uint8_t>) mutable { return n++; }}};
}

TEST(GifRecorder, RepeatedFramesTakeTheEarlierImageAndTheFileStaysTheSame) {
  // A square blinking on a background, once in another colour in the same
  // place: frames 3, 4, 6 and 7 repeat frames 1 and 2 exactly; frame 5 has
  // their rectangle but other pixels.
  const uint8_t square[] = {9, 1, 9, 1, 5, 1, 9};
  std::vector<std::vector<uint8_t>> pictures;
  std::vector<uint8_t> reference;
  for (int workers : {0, 3}) {
    for (const auto& [name, hash] : lookup_hashes()) {
      GifRecorder rec(32, 24, k16, workers, hash);
      Picture p(32, 24, 1);
      rec.picture(0, p.px.data());
      pictures = {p.px};
      for (std::size_t k = 0; k < std::size(square); ++k) {
        for (int y = 4; y < 8; ++y)
          for (int x = 10; x < 14; ++x) p.set(x, y, square[k]);
        rec.picture((k + 1) * 30 * kMs, p.px.data());
        pictures.push_back(p.px);
      }
      const std::vector<uint8_t> file = rec.finish(300 * kMs);
      const bool reuses = std::string_view(name) != "never equal";
      EXPECT_EQ(rec.frames(), 8u) << name;
      // With workers, a frame and its repeat compressed at once may both
      // be compressed; the file is the same either way.
      if (workers == 0) {
        EXPECT_EQ(rec.compressed(), reuses ? 4u : 8u) << name;
      }
      DecodedGif d = decode(file);
      ASSERT_EQ(d.frames.size(), pictures.size()) << name;
      for (std::size_t k = 0; k < pictures.size(); ++k)
        EXPECT_TRUE(d.frames[k].picture == pictures[k]) << name << " frame " << k;
      if (reference.empty()) reference = file;
      EXPECT_TRUE(file == reference) << name << ", " << workers << " workers";
    }
  }
}

TEST(GifRecorder, ARepeatOfAFrameNoLongerKeptIsCompressedAgain) {
  // Sixty different whole screens are more than the frames kept hold: the
  // first one shown again is compressed anew, the latest one is repeated;
  // the file is the one every frame compressed gives.
  constexpr int kW = 640, kH = 480, kScreens = 60;
  auto screen = [](int k) {
    Picture p(kW, kH, static_cast<uint8_t>(1 + k % 2));
    for (int x = 0; x < 8; ++x) p.set(x, 0, static_cast<uint8_t>(3 + ((k >> x) & 1)));
    return p;
  };
  std::vector<uint8_t> files[2];
  for (int pass = 0; pass < 2; ++pass) {
    GifRecorder rec(kW, kH, k16, 0, lookup_hashes()[pass == 0 ? 0 : 2].hash);
    uint64_t t = 0;
    for (int k = 0; k < kScreens; ++k) rec.picture(t += 30 * kMs, screen(k).px.data());
    rec.picture(t += 30 * kMs, screen(0).px.data());
    rec.picture(t += 30 * kMs, screen(kScreens - 1).px.data());
    files[pass] = rec.finish(t + 30 * kMs);
    EXPECT_EQ(rec.frames(), static_cast<std::size_t>(kScreens + 2));
    EXPECT_EQ(rec.compressed(), static_cast<std::size_t>(pass == 0 ? kScreens + 1 : kScreens + 2));
  }
  EXPECT_TRUE(files[0] == files[1]);
  DecodedGif d = decode(files[0]);
  ASSERT_EQ(d.frames.size(), static_cast<std::size_t>(kScreens + 2));
  EXPECT_EQ(d.frames[kScreens].picture, screen(0).px);
  EXPECT_EQ(d.frames[kScreens + 1].picture, screen(kScreens - 1).px);
}

TEST(GifRecorder, RefusesWhatAGifCannotHold) {
  EXPECT_THROW(GifRecorder(0, 10, k16), std::invalid_argument);
  EXPECT_THROW(GifRecorder(70000, 10, k16), std::invalid_argument);
  EXPECT_THROW(GifRecorder(10, 10, std::vector<frontend::Rgb>(257)), std::invalid_argument);
  EXPECT_THROW(GifRecorder(10, 10, std::vector<frontend::Rgb>(1)), std::invalid_argument);
  GifRecorder rec(2, 2, k16);
  Picture p(2, 2);
  rec.picture(0, p.px.data());
  rec.finish(0);
  EXPECT_THROW(rec.finish(0), std::logic_error);
}

// --- sampling a machine -------------------------------------------------------------

using RecordingTest = testing_support::MachineTest;

TEST_F(RecordingTest, TheDisplayAndEachRecordingHearOfAChange) {
  using R = pc::Machine::FrameReader;
  pc::Machine& m = machine();
  const R readers[] = {R::kDisplay, R::kRecording, R::kSecondRecording};
  // The first question is always yes, for each; a change is news to each
  // once, whoever asks first.
  for (R r : readers) {
    EXPECT_TRUE(m.take_frame_dirty(r));
    EXPECT_FALSE(m.take_frame_dirty(r));
  }
  for (std::size_t first = 0; first < 3; ++first) {
    m.planar().write(static_cast<uint16_t>(first), 0xFF);
    for (std::size_t k = 0; k < 3; ++k) {
      R r = readers[(first + k) % 3];
      EXPECT_TRUE(m.take_frame_dirty(r)) << first << " " << k;
      EXPECT_FALSE(m.take_frame_dirty(r)) << first << " " << k;
    }
  }
}

TEST_F(RecordingTest, SamplesAtMostEveryIntervalAndStartsWithTheGraphicsMode) {
  pc::Machine& m = machine();
  recorder::Recording rec;
  rec.sample(m);  // text mode: not yet
  m.bios_set_mode(0x12);
  m.clock().advance(3 * kMs);
  m.planar().write(0, 0xFF);
  rec.sample(m);  // the first picture, at 3 ms: shown from the start
  m.clock().advance(5 * kMs);
  m.planar().write(80, 0xFF);
  rec.sample(m);  // too soon after the last: waits
  m.clock().advance(20 * kMs);
  rec.sample(m);  // 28 ms: the second line
  m.clock().advance(70 * kMs);
  m.bios_set_mode(0x03);  // back to text: a dark screen of the same size
  DecodedGif d = decode(rec.finish(m));
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 480);
  ASSERT_EQ(d.frames.size(), 3u);
  EXPECT_EQ(d.frames[0].delay_cs, 3);
  EXPECT_EQ(d.frames[1].delay_cs, 7);
  EXPECT_EQ(d.total_cs(), recorder::centiseconds(m.now_ns()));
  EXPECT_EQ(d.frames[0].picture[0], 15);
  EXPECT_EQ(d.frames[0].picture[640], 0);
  EXPECT_EQ(d.frames[1].picture[640], 15);
  EXPECT_EQ(d.frames[2].picture, std::vector<uint8_t>(640 * 480, 0));
}

TEST_F(RecordingTest, ReadsVideoMemoryAsTheMachineShowsIt) {
  // The recording reads the picture from video memory itself, converting
  // only what changed: each frame is the machine's own picture at that
  // sample, through writes anywhere, a mode set anew (memory cleared), a
  // text mode between (a dark screen) and, on Hercules, the video off.
  struct Case {
    const char* profile;
    uint8_t mode;  // 0: Hercules graphics
  };
  const Case cases[] = {{"vga", 0x12}, {"vga", 0x0D}, {"ega", 0x10}, {"ega-mono", 0x0E}, {"hercules", 0}};
  for (const auto& c : cases) {
    use_profile(*pc::profile_by_name(c.profile));
    pc::Machine& m = machine();
    const bool hercules = c.mode == 0;
    auto graphics = [&] {
      if (!hercules) return m.bios_set_mode(c.mode);
      const uint8_t crtc[][2] = {{1, 0x2D}, {6, 0x57}, {9, 3}};  // 720 x 348
      for (const auto& r : crtc) m.out(0x3B4, r[0]), m.out(0x3B5, r[1]);
      m.out(0x3B8, 0x0A);  // graphics, video on
    };
    graphics();
    std::mt19937 rng(5);
    recorder::Recording rec;
    std::vector<std::vector<uint8_t>> seen;  // the machine's picture at each sample
    auto shown = [&] {
      pc::Machine::Frame f = m.visible_frame();
      if (hercules)
        for (auto& v : f.pixels) v = v ? 1 : 0;
      if (!seen.empty() && f.pixels.size() != seen.front().size()) f.pixels.assign(seen.front().size(), 0);
      if (seen.empty() || seen.back() != f.pixels) seen.push_back(f.pixels);
    };
    for (int k = 0; k < 40; ++k) {
      if (k == 20) m.bios_set_mode(hercules ? 0x07 : 0x03);
      if (k == 22) graphics();
      if (k == 30 && hercules) m.out(0x3B8, 0x02);  // video off: dark
      if (k == 31 && hercules) m.out(0x3B8, 0x0A);
      for (int n = static_cast<int>(rng() % 40); n >= 0; --n) {
        auto off = static_cast<uint16_t>(rng() % (k % 5 == 0 ? 0x10000u : 0x200u));
        auto v = static_cast<uint8_t>(rng());
        if (hercules) m.hercules().set_byte(off, v);
        else m.planar().set_plane_byte(static_cast<int>(rng() % 4), off, v);
      }
      m.clock().advance(25 * kMs);
      rec.sample(m);
      if (k < 20 || k >= 22) shown();
      else if (!seen.empty()) seen.push_back(std::vector<uint8_t>(seen.front().size(), 0));
    }
    DecodedGif d = decode(rec.finish(m));
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& f : d.frames)
      if (frames.empty() || frames.back() != f.picture) frames.push_back(f.picture);
    // The recording begins dark, before the first picture.
    ASSERT_FALSE(frames.empty());
    if (frames.front() != seen.front()) frames.erase(frames.begin());
    std::vector<std::vector<uint8_t>> want;
    for (const auto& p : seen)
      if (want.empty() || want.back() != p) want.push_back(p);
    ASSERT_EQ(frames.size(), want.size()) << c.profile;
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_TRUE(frames[k] == want[k]) << c.profile << " frame " << k;
  }
}

TEST_F(RecordingTest, StartedMidRunItCountsFromItsStartAndShowsThePictureThen) {
  pc::Machine& m = machine();
  m.bios_set_mode(0x12);
  m.planar().write(0, 0xFF);
  m.clock().advance(5'000 * kMs);  // five seconds into the run
  recorder::Recording rec;
  rec.start(m);
  m.clock().advance(1'004 * kMs);
  m.planar().write(80, 0xFF);
  rec.sample(m);
  m.clock().advance(500 * kMs);
  rec.sample(m);  // nothing changed
  DecodedGif d = decode(rec.finish(m));
  ASSERT_EQ(d.frames.size(), 2u);
  EXPECT_EQ(d.frames[0].picture[0], 15);  // what was on the screen already
  EXPECT_EQ(d.frames[0].picture[640], 0);
  EXPECT_EQ(d.frames[0].delay_cs, 100);
  EXPECT_EQ(d.frames[1].picture[640], 15);
  EXPECT_EQ(d.frames[1].delay_cs, 50);
}

TEST_F(RecordingTest, ThreadsThatCannotStartChangeNothingInTheFile) {
  // The converter's thread and the encoder's, each refused or not: the
  // same pictures on the run's thread give the same file.
  pc::Machine& m = machine();
  auto record = [&](const recorder::ThreadStarter& starter) {
    m.bios_set_mode(0x12);  // the same start for each, counted from there
    recorder::Recording rec(frontend::kPalette[15], pc::Machine::FrameReader::kRecording, starter);
    rec.start(m);
    std::mt19937 rng(9);
    for (int k = 0; k < 30; ++k) {
      for (int n = 0; n < 20; ++n)
        m.planar().set_plane_byte(static_cast<int>(rng() % 4), static_cast<uint16_t>(rng() % 0x9600),
                                  static_cast<uint8_t>(rng()));
      m.clock().advance(25 * kMs);
      rec.sample(m);
    }
    return rec.finish(m);
  };
  const std::vector<uint8_t> threads = record(recorder::start_thread);
  for (int allowed : {0, 1, 2}) {
    m.clock().advance(kMs);
    EXPECT_TRUE(record(LimitedStarter{allowed}) == threads) << allowed << " threads allowed";
  }
  EXPECT_GT(decode(threads).frames.size(), 20u);
}

}  // namespace
