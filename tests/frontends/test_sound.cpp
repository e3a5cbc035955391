// Speaker and bell synthesis, and the WAV files headless runs write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "frontends/common/sound.h"
#include "platform/dos.h"
#include "tests/support/fixture.h"
#include "tests/support/process.h"

namespace {

using testing_support::MachineTest;

// A stretch of sound between silences, measured as a test would measure a
// recording: its start and length, and its pitch from the zero crossings
// (half periods counted between the first and the last crossing).
struct Burst {
  double start_ms, length_ms, hz;
  int peak;
};

std::vector<Burst> bursts(const std::vector<int16_t>& s) {
  std::vector<Burst> out;
  // A tone never holds a zero sample (it fades to its first and last), so
  // any zero ends a burst.
  const std::size_t gap = 1;
  std::size_t k = 0;
  while (k < s.size()) {
    if (s[k] == 0) {
      ++k;
      continue;
    }
    std::size_t begin = k, last = k, zeros = 0;
    int crossings = 0, peak = 0;
    std::size_t first_crossing = 0, last_crossing = 0;
    int16_t previous = s[k];
    for (; k < s.size() && zeros < gap; ++k) {
      if (s[k] == 0) {
        ++zeros;
        continue;
      }
      zeros = 0;
      last = k;
      peak = std::max(peak, std::abs(static_cast<int>(s[k])));
      if ((s[k] > 0) != (previous > 0)) {
        if (crossings++ == 0) first_crossing = k;
        last_crossing = k;
      }
      previous = s[k];
    }
    double length = static_cast<double>(last + 1 - begin) / sound::kSampleRate;
    double span = static_cast<double>(last_crossing - first_crossing) / sound::kSampleRate;
    double hz = crossings > 1 ? (crossings - 1) / 2.0 / span : 0;
    out.push_back({1000.0 * static_cast<double>(begin) / sound::kSampleRate, 1000.0 * length, hz, peak});
  }
  return out;
}

class Sound : public MachineTest {
 protected:
  // The editors' mode-toggle tone: a pitch for 20 ms.
  void tone(unsigned hz) {
    pc::dos::sound(hz);
    pc::dos::delay(20);
    pc::dos::nosound();
  }
  std::vector<int16_t> render() { return sound::render_all(machine().sound_events(), machine().now_ns()); }
};

TEST_F(Sound, TonesAndBellHaveTheirPitchAndLength) {
  tone(400);
  pc::dos::delay(100);
  tone(600);
  pc::dos::delay(100);
  pc::dos::putch(7);
  EXPECT_EQ(host.out, "\a");
  auto b = bursts(render());
  ASSERT_EQ(b.size(), 3u);
  struct Want {
    double hz, length_ms;
  };
  const Want want[] = {{400, 20}, {600, 20}, {800, 150}};
  for (std::size_t k = 0; k < 3; ++k) {
    // A square wave's pitch from its crossings is exact to within one
    // half period over the burst; the ramps lie inside the tone.
    EXPECT_NEAR(b[k].hz, want[k].hz, want[k].hz * 0.01) << k;
    EXPECT_NEAR(b[k].length_ms, want[k].length_ms, 0.1) << k;
    EXPECT_LE(b[k].peak, sound::kAmplitude) << k;
    EXPECT_GT(b[k].peak, sound::kAmplitude / 2) << k;
  }
  EXPECT_NEAR(b[1].start_ms - b[0].start_ms, 120, 1);
}

TEST_F(Sound, EdgesRampInsteadOfClicking) {
  tone(400);
  auto s = render();
  std::size_t first = 0;
  while (s[first] == 0) ++first;
  // Attack: the first samples are small and grow; release likewise.
  EXPECT_LE(std::abs(s[first]), sound::kAmplitude / sound::kRampSamples + 1);
  for (int k = 1; k < sound::kRampSamples / 2; ++k) EXPECT_GE(std::abs(s[first + k]), std::abs(s[first + k - 1])) << k;
  std::size_t last = s.size() - 1;
  while (s[last] == 0) --last;
  EXPECT_LE(std::abs(s[last]), sound::kAmplitude / sound::kRampSamples + 1);
}

TEST_F(Sound, TonesInQuickSuccessionStayApart) {
  // The editors' toggles typed in a row: each tone ends (faded) at its stop,
  // so a pause of a fraction of a millisecond still separates them.
  const unsigned pitches[] = {400, 400, 600, 600};
  for (unsigned hz : pitches) {
    tone(hz);
    machine().clock().advance(300'000);  // the next key's handling
  }
  auto s = render();
  // Split at every zero: inside a tone no sample is zero.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == 0) continue;
    std::size_t b = k;
    while (k < s.size() && s[k] != 0) ++k;
    runs.emplace_back(b, k);
  }
  ASSERT_EQ(runs.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    double ms = 1000.0 * static_cast<double>(runs[k].second - runs[k].first) / sound::kSampleRate;
    EXPECT_NEAR(ms, 20, 0.1) << k;
    auto b = bursts(std::vector<int16_t>(s.begin() + static_cast<std::ptrdiff_t>(runs[k].first),
                                         s.begin() + static_cast<std::ptrdiff_t>(runs[k].second)));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(b[0].hz, pitches[k], pitches[k] * 0.01) << k;
  }
}

TEST_F(Sound, BellsRungTogetherSoundOneAfterAnother) {
  // Three wrong keys within a few milliseconds: three bells, none lost.
  for (int k = 0; k < 3; ++k) {
    pc::dos::putch(7);
    pc::dos::delay(3);
  }
  auto b = bursts(render());
  ASSERT_EQ(b.size(), 3u);
  for (const auto& x : b) {
    EXPECT_NEAR(x.hz, 800, 8);
    EXPECT_NEAR(x.length_ms, 150, 0.1);
  }
  EXPECT_GE(b[1].start_ms - (b[0].start_ms + b[0].length_ms), 50);
}

TEST_F(Sound, ToneDuringBellIsMixedNotLost) {
  pc::dos::putch(7);
  pc::dos::delay(50);
  tone(400);
  const auto& all = machine().sound_events();
  ASSERT_EQ(all.size(), 4u);  // bell on, bell off, tone on, tone off
  std::vector<pc::SoundEvent> bell(all.begin(), all.begin() + 2), speaker(all.begin() + 2, all.end());
  uint64_t end = machine().now_ns();
  auto mixed = sound::render_all(all, end), a = sound::render_all(bell, end), b = sound::render_all(speaker, end);
  ASSERT_EQ(mixed.size(), a.size());
  b.resize(a.size());
  int overlap = 0;
  for (std::size_t k = 0; k < mixed.size(); ++k) {
    ASSERT_EQ(mixed[k], a[k] + b[k]) << k;
    overlap += a[k] != 0 && b[k] != 0;
  }
  EXPECT_GT(overlap, sound::kSampleRate / 100);  // the two sounded together for the tone's 20 ms
}

TEST_F(Sound, RenderingInPiecesGivesTheSameSamples) {
  // The window renders as the program runs; --audio-out renders at the end.
  tone(400);
  pc::dos::putch(7);
  pc::dos::delay(7);
  tone(600);
  pc::dos::putch(7);
  pc::dos::delay(400);
  auto whole = render();
  std::mt19937 rng(7);
  sound::ToneSynth synth;
  std::vector<int16_t> pieces;
  uint64_t t = 0;
  while (t < machine().now_ns()) {
    t += std::uniform_int_distribution<uint64_t>(1, 3'000'000)(rng);
    synth.render_until(t, machine().sound_events(), pieces);
  }
  synth.render_until(whole.size() * 1'000'000'000ull / sound::kSampleRate + sound::ToneSynth::kLookaheadNs + 1,
                     machine().sound_events(), pieces);
  ASSERT_GE(pieces.size(), whole.size());
  pieces.resize(whole.size());
  EXPECT_EQ(pieces, whole);
}

// The sample index of any time the virtual clock can hold, and back: exact
// (rounded down, and up for the time of a sample) however long the run.
TEST(SoundClock, SampleIndexHoldsForAnyTime) {
  const unsigned __int128 rate = sound::kSampleRate, second = 1'000'000'000;
  const uint64_t times[] = {0,
                            1,
                            22'675,
                            22'676,
                            1'000'000'000,
                            uint64_t{14} * 3600 * 1'000'000'000,   // past 4 GiB of samples
                            uint64_t{117} * 3600 * 1'000'000'000,  // t × 44100 past 64 bits
                            ~uint64_t{0} / 2,
                            ~uint64_t{0}};
  for (uint64_t t : times) {
    EXPECT_EQ(sound::sample_at(t), static_cast<uint64_t>(t * rate / second)) << t;
    const uint64_t n = sound::sample_at(t);
    EXPECT_EQ(sound::time_of_sample(n), static_cast<uint64_t>((n * second + rate - 1) / rate)) << n;
    EXPECT_LE(sound::time_of_sample(n), t) << t;
  }
}

TEST_F(Sound, SilentRunIsSilentAndAsLongAsTheRun) {
  pc::dos::delay(250);
  auto s = render();
  EXPECT_NEAR(static_cast<double>(s.size()) / sound::kSampleRate, 0.251, 0.002);
  for (int16_t v : s) ASSERT_EQ(v, 0);
}

// --- WAV files ---------------------------------------------------------------------

struct Wav {
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;
};

uint32_t le(const std::string& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<std::size_t>(k)]);
  return v;
}

std::optional<Wav> read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string b = ss.str();
  if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE") || b.compare(12, 4, "fmt ") ||
      b.compare(36, 4, "data") || le(b, 4, 4) != b.size() - 8 || le(b, 40, 4) != b.size() - 44)
    return std::nullopt;
  Wav w;
  w.format = static_cast<uint16_t>(le(b, 20, 2));
  w.channels = static_cast<uint16_t>(le(b, 22, 2));
  w.rate = le(b, 24, 4);
  w.bits = static_cast<uint16_t>(le(b, 34, 2));
  for (std::size_t k = 44; k + 1 < b.size(); k += 2) w.samples.push_back(static_cast<int16_t>(le(b, k, 2)));
  return w;
}

TEST_F(Sound, WavFileHoldsTheSamples) {
  tone(600);
  auto s = render();
  std::string path = ::testing::TempDir() + "sound_test.wav";
  ASSERT_EQ(sound::write_wav(path, s), "");
  auto w = read_wav(path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->format, 1);
  EXPECT_EQ(w->channels, 1);
  EXPECT_EQ(w->bits, 16);
  EXPECT_EQ(w->rate, static_cast<uint32_t>(sound::kSampleRate));
  EXPECT_EQ(w->samples, s);
  EXPECT_NE(sound::write_wav("/nonexistent-dir/x.wav", s), "");
}

// The WAV file written as the run goes gives the samples rendered at the
// end in one piece, header and all; one that would outgrow the format's
// 32-bit sizes is refused whole (here with a small limit in its place).
TEST_F(Sound, StreamedWavIsTheWholeRendering) {
  tone(600);
  pc::dos::putch(7);
  pc::dos::delay(300);
  tone(400);
  const auto whole = render();
  std::string path = ::testing::TempDir() + "sound_stream.wav";
  std::string expected_path = ::testing::TempDir() + "sound_whole.wav";
  ASSERT_EQ(sound::write_wav(expected_path, whole), "");
  {
    sound::WavWriter wav(path);
    ASSERT_EQ(wav.open(), "");
    std::mt19937 rng(3);
    for (uint64_t t = 0; t < machine().now_ns(); t += std::uniform_int_distribution<uint64_t>(1, 9'000'000)(rng))
      ASSERT_TRUE(wav.write_until(t, machine().sound_events()));
    EXPECT_EQ(wav.finish(machine().now_ns(), machine().sound_events()), "");
  }
  std::ifstream a(path, std::ios::binary), b(expected_path, std::ios::binary);
  std::stringstream got, want;
  got << a.rdbuf();
  want << b.rdbuf();
  EXPECT_EQ(got.str(), want.str());
  ASSERT_TRUE(read_wav(path));
  EXPECT_EQ(read_wav(path)->samples, whole);

  // Too long: refused when a piece would pass the limit, during the run or
  // at its end; the old file stays as it was.
  const uint64_t limit = 2 * (whole.size() - 100);
  const uint64_t now = machine().now_ns();
  const std::pair<uint64_t, bool> cases[] = {{now, true}, {now + 100'000'000, false}};
  for (auto [until, fits] : cases) {
    std::ofstream(path, std::ios::binary) << "old";
    sound::WavWriter wav(path, limit);
    ASSERT_EQ(wav.open(), "");
    EXPECT_EQ(wav.write_until(until, machine().sound_events()), fits) << until;
    EXPECT_EQ(wav.finish(now, machine().sound_events()),
              "cannot write sound recording " + path + ": the run is longer than a WAV file holds");
    std::ifstream old(path, std::ios::binary);
    std::stringstream kept;
    kept << old.rdbuf();
    EXPECT_EQ(kept.str(), "old") << until;
  }
}

int run_headless(const std::string& args) {
  int rc = std::system((std::string(OSSENDRA_BINARY) + " --headless " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(HeadlessAudio, AudioOutHoldsTheTogglesTonesAndOneBellPerWrongKey) {
  // The name field's toggles (Left Shift+Space: Hangul/English, Right
  // Shift+Space: the layout), then question 1 with three wrong keys.
  std::string path = ::testing::TempDir() + "headless_audio.wav";
  std::remove(path.c_str());
  EXPECT_EQ(run_headless("--keys-text='x<LShift-Space><RShift-Space><LShift-Space><RShift-Space>"
                         "<Enter><Enter><Enter><Space><Space>79<Del>1<Space><Alt-X>' --audio-out=" +
                         path),
            1);
  auto w = read_wav(path);
  ASSERT_TRUE(w) << path;
  EXPECT_EQ(w->rate, static_cast<uint32_t>(sound::kSampleRate));
  auto b = bursts(w->samples);
  struct Want {
    double hz, ms;
  };
  const Want want[] = {{400, 20}, {600, 20}, {400, 20}, {600, 20}, {800, 150}, {800, 150}, {800, 150}};
  ASSERT_EQ(b.size(), std::size(want));
  for (std::size_t k = 0; k < b.size(); ++k) {
    EXPECT_NEAR(b[k].hz, want[k].hz, want[k].hz * 0.01) << k;
    EXPECT_NEAR(b[k].length_ms, want[k].ms, 0.1) << k;
  }
  // Laid out on the virtual clock: the file lasts as long as the run did.
  EXPECT_GT(w->samples.size(), sound::sample_at(static_cast<uint64_t>(b.back().start_ms * 1e6)));

  // A file that cannot be written: a write failure, status 2, said on
  // standard error.
  EXPECT_EQ(run_headless("--keys-text='x<Enter><Enter><Enter><Space><Space><Alt-X>' "
                         "--audio-out=/nonexistent-dir/a.wav"),
            2);
}

TEST(HeadlessAudio, ALongRunIsWrittenAsItGoesInBoundedMemory) {
  // Twenty minutes of virtual time: 106 MB of samples, never all in memory.
  std::string path = ::testing::TempDir() + "headless_long.wav";
  testing_support::ProcessResult r =
      testing_support::run_ossendra({"--headless", "--keys-text=<wait:600000><wait:600000>", "--audio-out=" + path});
  EXPECT_EQ(r.status, 3) << r.err;
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  const double seconds = static_cast<double>(bytes - 44) / 2 / sound::kSampleRate;
  EXPECT_GT(seconds, 1200.0) << "the waits and the title before them";
  EXPECT_LT(seconds, 1201.0);
  EXPECT_LT(r.peak_kb, 40 * 1024) << "a peak of " << r.peak_kb << " KiB";
  std::filesystem::remove(path, ec);
}

}  // namespace
