// The speaker and the console bell as audio samples: a square wave laid out
// on the virtual clock, one sample stream that the window plays and that
// --audio-out writes as a WAV file, so both are the same samples.
//
// Two voices are mixed: the speaker (sound/nosound, the editors' tones) and
// the bell. A bell rung while another still sounds follows it after a short
// pause, as the console's bell did (the BIOS beeps one bell at a time), so
// every bell is heard. Every tone fades in over its first 2 ms and out over
// its last 2 ms, so the edges do not click, and a tone lasts exactly from its
// start to its stop: to fade out before a stop, the samples of the last 2 ms
// are rendered only once that stop could be known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/output_file.h"
#include "platform/machine.h"

namespace sound {

inline constexpr int kSampleRate = 44'100;
inline constexpr int kAmplitude = 6'000;            // per voice, of 32767: a modest level
inline constexpr int kRampSamples = 88;             // 2 ms attack and release
inline constexpr uint64_t kBellGapNs = 60'000'000;  // silence between queued bells

// Sample index of a virtual time (rounded down), for any time the clock
// can hold: whole seconds and the rest apart, so that no product passes 64
// bits.
constexpr uint64_t sample_at(uint64_t t_ns) {
  constexpr uint64_t kSecond = 1'000'000'000;
  return t_ns / kSecond * kSampleRate + t_ns % kSecond * kSampleRate / kSecond;
}
// The virtual time at which sample `n` begins (rounded up), for any sample
// index the clock's times give.
constexpr uint64_t time_of_sample(uint64_t n) {
  constexpr uint64_t kSecond = 1'000'000'000;
  return n / kSampleRate * kSecond + (n % kSampleRate * kSecond + kSampleRate - 1) / kSampleRate;
}

class ToneSynth {
 public:
  // How far rendering stays behind the virtual time it is given.
  static constexpr uint64_t kLookaheadNs = (uint64_t{kRampSamples} * 1'000'000'000 + kSampleRate - 1) / kSampleRate;

  // Appends to `out` every sample before virtual time `t_ns` - kLookaheadNs,
  // taking in the events of `events` not yet seen (the machine's log, which
  // only grows and whose speaker events come in time order). Rendering in any
  // number of steps yields the same samples as rendering in one.
  void render_until(uint64_t t_ns, const std::vector<pc::SoundEvent>& events, std::vector<int16_t>& out);
  // The virtual time by which everything started so far, queued bells
  // included, has ended (0 when nothing ever sounded).
  uint64_t quiet_after_ns() const;

 private:
  static constexpr uint64_t kNever = ~uint64_t{0};
  struct Bell {
    uint64_t start, end;  // sample indices
    unsigned hz;
  };
  void take_events(uint64_t before_sample, const std::vector<pc::SoundEvent>& events);
  void find_speaker_stop();

  uint64_t pos_ = 0;      // next sample to render
  std::size_t seen_ = 0;  // events taken in
  // Speaker changes waiting for their sample: (sample, hz), and the state.
  std::vector<std::pair<uint64_t, unsigned>> speaker_changes_;
  std::size_t speaker_next_ = 0;
  unsigned speaker_hz_ = 0;
  uint64_t speaker_since_ = 0, speaker_stop_ = kNever;
  uint32_t speaker_phase_ = 0, speaker_step_ = 0;
  uint64_t speaker_last_stop_ = 0;
  // Queued and sounding bells, in order, and where the next may start.
  std::vector<Bell> bells_;
  std::size_t bell_next_ = 0;
  uint64_t bell_free_ = 0;
  uint32_t bell_phase_ = 0;
};

// The rest of a run's samples from `synth`: until the later of `end_ns`
// (and a millisecond of room) and the moment the last sound has died away.
void render_to_end(ToneSynth& synth, const std::vector<pc::SoundEvent>& events, uint64_t end_ns,
                   std::vector<int16_t>& out);
// Every sample of a run, from time 0 (render_to_end of a fresh synth).
std::vector<int16_t> render_all(const std::vector<pc::SoundEvent>& events, uint64_t end_ns);

// The most bytes of samples a WAV file holds: its sizes are 32 bits, and
// the file's size counts 36 bytes of header besides them (about 13.5 hours).
inline constexpr uint64_t kMaxWavDataBytes = (0xFFFF'FFFFull - 36) & ~uint64_t{1};

// Writes mono 16-bit PCM at kSampleRate, complete or not at all (see
// OutputFile). Returns an error text naming the file and the reason, empty on
// success.
std::string write_wav(const std::string& path, const std::vector<int16_t>& samples);

// A run's WAV file written as the run goes, so that memory stays bounded
// however long it is: the samples rendered from the machine's log in
// pieces, the sizes put into the header at the end (a stream, which cannot
// be gone back over, gets the sizes that mean "to the end of the data").
// The bytes are write_wav's of render_all's samples. A run whose samples
// would pass `max_data_bytes` is refused whole: the file is never put in
// place.
class WavWriter {
 public:
  explicit WavWriter(std::string path, uint64_t max_data_bytes = kMaxWavDataBytes);
  // Creates the file beside its path; an error text, empty on success.
  std::string open();
  // Writes every sample before virtual time t_ns less the synth's lookahead.
  // False once the samples would not fit the file.
  bool write_until(uint64_t t_ns, const std::vector<pc::SoundEvent>& events);
  // Writes the rest (render_to_end), the sizes, and puts the file in place;
  // an error text naming the file and the reason, empty on success.
  std::string finish(uint64_t end_ns, const std::vector<pc::SoundEvent>& events);

 private:
  bool put(const std::vector<int16_t>& samples);
  frontend::OutputFile file_;
  uint64_t max_data_bytes_, data_bytes_ = 0;
  bool too_long_ = false;
  ToneSynth synth_;
  std::vector<int16_t> block_;
  std::string bytes_;
};

}  // namespace sound
