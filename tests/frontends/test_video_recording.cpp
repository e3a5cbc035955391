// A video recording started in the middle of a run (the window's record
// key): its sound is the run's own, sample for sample from the sample its
// first moment falls in, as --audio-out renders the whole run. The writer
// here keeps what the recording hands it, so that the samples are compared
// before any encoder touches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "frontends/common/sound.h"
#include "frontends/common/video_recording.h"
#include "platform/dos.h"
#include "tests/support/fixture.h"
#include "tests/support/test_directory.h"

namespace {

constexpr uint64_t kMs = 1'000'000;

// What the recording gave its writer.
struct Kept {
  std::mutex lock;  // pictures come from the sampler's thread
  std::vector<int16_t> samples;
  std::vector<uint64_t> picture_ns;
  uint64_t end_ns = 0;
};

class KeepingWriter : public video::VideoWriter {
 public:
  explicit KeepingWriter(Kept& kept) : kept_(kept) {}
  std::string start() override { return {}; }
  void picture(uint64_t t_ns, std::vector<uint8_t>) override {
    std::lock_guard l(kept_.lock);
    kept_.picture_ns.push_back(t_ns);
  }
  void sound(std::vector<int16_t> samples) override {
    std::lock_guard l(kept_.lock);
    kept_.samples.insert(kept_.samples.end(), samples.begin(), samples.end());
  }
  void subtitle(captions::Cue) override {}
  bool finish(uint64_t end_ns) override {
    kept_.end_ns = end_ns;
    return true;
  }
  const std::string& error() const override { return error_; }

 private:
  Kept& kept_;
  std::string error_;
};

class MidRunVideo : public testing_support::MachineTest {
 protected:
  void SetUp() override { dir_ = testing_support::fresh_test_directory("video-recording"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// Where the recording starts: on a millisecond, on the first nanosecond of
// a sample, on the last nanosecond before one (a sample whose start is
// not a whole nanosecond), inside a bell queued behind another, and with
// only the speaker sounding.
struct Start {
  const char* what;
  uint64_t origin_ns;
};

TEST_F(MidRunVideo, ItsSoundIsTheRunsFromTheSampleItStartsIn) {
  // Sample 220,511 begins 5,000,249,433.107 ns into the run: its first whole
  // nanosecond is the next, and the one before lies in the sample before.
  const uint64_t boundary = sound::time_of_sample(220'511);
  const Start starts[] = {
      {"on a millisecond", 5'000 * kMs},
      {"at a sample's first nanosecond", boundary},
      {"a nanosecond before a sample", boundary - 1},
      {"inside a queued bell", 5'150 * kMs + 12'345},
      {"the bells over, the speaker on", 5'300 * kMs + 777},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    use_profile(pc::vga_profile());
    pc::Machine& m = machine();
    m.bios_set_mode(0x12);
    m.planar().write(0, 0xFF);
    // Before the recording: a tone that ends, two bells rung together (the
    // second waits its turn and rings from about 5.11 s), and the speaker
    // left sounding from 4.95 s.
    m.clock().advance(4'700 * kMs);
    pc::dos::sound(400);
    pc::dos::delay(30);
    pc::dos::nosound();
    m.clock().advance(4'900 * kMs - m.now_ns());
    pc::dos::putch(7);
    pc::dos::putch(7);
    m.clock().advance(4'950 * kMs - m.now_ns());
    pc::dos::sound(523);
    ASSERT_LT(m.now_ns(), s.origin_ns);
    m.clock().advance(s.origin_ns - m.now_ns());

    frontend::OutputFile file((dir_ / "by-key.mkv").string(), "recording");
    ASSERT_TRUE(file.open());
    Kept kept;
    video::VideoRecording recording(video::Container::kMkv, frontend::kPalette[15], file,
                                    pc::Machine::FrameReader::kSecondRecording,
                                    [&](video::Setup, std::string*) { return std::make_unique<KeepingWriter>(kept); });
    recording.start(m);
    // The recording's own part of the run: tones and a bell, a changing
    // picture, the run's instants sampled as the window samples them.
    for (int k = 0; k < 6; ++k) {
      pc::dos::sound(300 + 100 * static_cast<unsigned>(k));
      m.planar().write(static_cast<uint16_t>(80 * (k + 1)), 0xFF);
      for (int step = 0; step < 9; ++step) {
        m.clock().advance(7 * kMs + 333);
        recording.sample(m);
      }
      pc::dos::nosound();
      if (k == 3) pc::dos::putch(7);
      m.clock().advance(41 * kMs + 7);
      recording.sample(m);
    }
    const uint64_t stop_ns = m.now_ns();
    ASSERT_EQ(recording.finish(m, (dir_ / "by-key.vtt").string()), "");
    // The run goes on after the recording, as the window's does, and
    // --audio-out renders the whole of it.
    m.clock().advance(300 * kMs);
    pc::dos::sound(880);
    pc::dos::delay(50);
    pc::dos::nosound();
    const std::vector<int16_t> whole = sound::render_all(m.sound_events(), m.now_ns());

    const uint64_t first = sound::sample_at(s.origin_ns), last = sound::sample_at(stop_ns);
    ASSERT_GE(kept.samples.size(), last - first);
    ASSERT_GE(whole.size(), last);
    const std::vector<int16_t> span(whole.begin() + static_cast<std::ptrdiff_t>(first),
                                    whole.begin() + static_cast<std::ptrdiff_t>(last));
    const std::vector<int16_t> recorded(kept.samples.begin(),
                                        kept.samples.begin() + static_cast<std::ptrdiff_t>(last - first));
    EXPECT_TRUE(recorded == span) << "the recording's sound is not --audio-out's from sample " << first;
    // The span holds the sound it is meant to check: not silence.
    EXPECT_NE(std::count(span.begin(), span.end(), 0), static_cast<std::ptrdiff_t>(span.size()));
    // The pictures on the recording's own clock, the first at its start.
    ASSERT_FALSE(kept.picture_ns.empty());
    EXPECT_EQ(kept.picture_ns.front(), 0u);
    EXPECT_EQ(kept.end_ns, stop_ns - s.origin_ns);
  }
}

}  // namespace
