/*
 * Turns the log of sound events into mono 16-bit samples and writes them as WAV files. ToneSynth
 * takes log entries in up to a given time, sorting them into speaker changes and a queue of bells,
 * then mixes the two voices sample by sample, staying kRampSamples behind so that a stop is known
 * before its fade begins. It remembers its place in the log by a count, so successive calls must
 * pass the same growing log. WavWriter feeds such a synth's blocks to a file: open first, then
 * write_until as the run goes, then finish, which completes the header.
 */
#include "frontends/common/sound.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace sound {

namespace {

// A whole wave is 2^32 phase units, so the uint32_t phase wraps by itself at each period. 441 Hz
// gives a step of 42949672, a period of 100 samples.
uint32_t phase_step(unsigned hz) { return static_cast<uint32_t>((uint64_t{hz} << 32) / kSampleRate); }

// One sample of a square wave at `phase`, faded by how near the sample is
// to either end of its tone.
int square(uint32_t& phase, uint32_t step, uint64_t from_start, uint64_t to_end) {
  // Both distances count from 1: a tone's first sample has level 6000 * 1 / 88 = 68, and full
  // level comes at the 88th.
  uint64_t env = std::min<uint64_t>({from_start, to_end, kRampSamples});
  int level = phase < 0x8000'0000u ? kAmplitude : -kAmplitude;
  phase += step;
  return static_cast<int>(level * static_cast<int64_t>(env) / kRampSamples);
}

}  // namespace

void ToneSynth::take_events(uint64_t before_sample, const std::vector<pc::SoundEvent>& events) {
  while (seen_ < events.size()) {
    const pc::SoundEvent& e = events[seen_];
    // Passed over before the time check, so a bell's end never holds up the entries after it.
    if (e.bell && e.hz == 0) {  // a bell's end: taken with its start
      ++seen_;
      continue;
    }
    uint64_t s = sample_at(e.t_ns);
    if (s >= before_sample) break;
    if (e.bell) {
      // Stands when the log does not yet hold the bell's end as the next entry; the length is
      // settled here and not revised later.
      uint64_t length_ns = pc::kBellNs;
      if (seen_ + 1 < events.size() && events[seen_ + 1].bell && events[seen_ + 1].hz == 0 &&
          events[seen_ + 1].t_ns >= e.t_ns)
        length_ns = events[seen_ + 1].t_ns - e.t_ns;
      // Example: a 100 ms bell at sample 0 ends at 4410, and the 60 ms gap is 2646 samples, so a
      // bell rung at sample 1000 starts at 7056.
      uint64_t start = std::max(s, bell_free_);
      uint64_t end = start + sample_at(length_ns);
      bells_.push_back({start, end, e.hz});
      bell_free_ = end + sample_at(kBellGapNs);
    } else {
      speaker_changes_.emplace_back(s, e.hz);
      if (e.hz == 0) speaker_last_stop_ = s;
    }
    ++seen_;
  }
}

void ToneSynth::find_speaker_stop() {
  speaker_stop_ = kNever;
  // A change from one pitch to another is no stop, so the tone runs through it without a fade.
  // With no stop waiting the result stays kNever, and render_until looks again on its next call.
  for (std::size_t k = speaker_next_; k < speaker_changes_.size(); ++k)
    if (speaker_changes_[k].second == 0) {
      speaker_stop_ = speaker_changes_[k].first;
      break;
    }
}

void ToneSynth::render_until(uint64_t t_ns, const std::vector<pc::SoundEvent>& events, std::vector<int16_t>& out) {
  uint64_t known = sample_at(t_ns);
  take_events(known, events);
  if (speaker_hz_ != 0 && speaker_stop_ == kNever) find_speaker_stop();
  // Every change up to kRampSamples after a rendered sample is known.
  uint64_t end = known > kRampSamples ? known - kRampSamples : 0;
  // The events are taken in even when no sample is due; returning here also keeps end - pos_ from
  // wrapping below zero.
  if (end <= pos_) return;
  out.reserve(out.size() + static_cast<std::size_t>(end - pos_));
  for (uint64_t n = pos_; n < end; ++n) {
    while (speaker_next_ < speaker_changes_.size() && speaker_changes_[speaker_next_].first <= n) {
      auto [at, hz] = speaker_changes_[speaker_next_++];
      // A new pitch while the speaker sounds keeps phase and start, so it neither fades in again
      // nor jumps.
      if (hz != 0 && speaker_hz_ == 0) {
        speaker_since_ = at;
        speaker_phase_ = 0;  // every tone starts on the same edge
      }
      speaker_hz_ = hz;
      if (hz != 0) {
        speaker_step_ = phase_step(hz);
        find_speaker_stop();
      }
    }
    while (bell_next_ < bells_.size() && bells_[bell_next_].end <= n) {
      ++bell_next_;
      bell_phase_ = 0;
    }
    // Changes and bell ends up to n are already applied, so a stop still ahead is at least one
    // sample away and the distances below stay positive.
    int v = 0;
    if (speaker_hz_ != 0)
      v += square(speaker_phase_, speaker_step_, n - speaker_since_ + 1,
                  speaker_stop_ == kNever ? kNever : speaker_stop_ - n);
    if (bell_next_ < bells_.size() && bells_[bell_next_].start <= n) {
      const Bell& b = bells_[bell_next_];
      v += square(bell_phase_, phase_step(b.hz), n - b.start + 1, b.end - n);
    }
    out.push_back(static_cast<int16_t>(std::clamp(v, -32767, 32767)));
  }
  pos_ = end;
  // Drop what is fully consumed so that a long session keeps no history.
  if (speaker_next_ == speaker_changes_.size()) speaker_changes_.clear(), speaker_next_ = 0;
  // bell_free_ outlives the clearing, so a later bell still keeps its pause after the last one.
  if (bell_next_ == bells_.size()) bells_.clear(), bell_next_ = 0;
}

uint64_t ToneSynth::quiet_after_ns() const {
  uint64_t t = time_of_sample(speaker_last_stop_);
  // bell_free_ includes the pause after the last bell; taking it off leaves that bell's end.
  if (bell_free_ > 0) t = std::max(t, time_of_sample(bell_free_ - sample_at(kBellGapNs)));
  return t;
}

void render_to_end(ToneSynth& synth, const std::vector<pc::SoundEvent>& events, uint64_t end_ns,
                   std::vector<int16_t>& out) {
  end_ns += 1'000'000;  // a little room after the run's last moment
  // This call also takes in the run's last events, without which quiet_after_ns would not know of
  // their bells.
  synth.render_until(end_ns, events, out);
  // Bells queued behind others may ring past the end of the run; let them
  // finish, and render the held-back samples.
  synth.render_until(std::max(end_ns, synth.quiet_after_ns()) + ToneSynth::kLookaheadNs, events, out);
}

std::vector<int16_t> render_all(const std::vector<pc::SoundEvent>& events, uint64_t end_ns) {
  ToneSynth synth;
  std::vector<int16_t> out;
  render_to_end(synth, events, end_ns, out);
  return out;
}

namespace {

// Low byte first, as WAV wants it: 44100 (0xAC44) becomes 0x44, 0xAC.
void put16(std::string& b, uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void put32(std::string& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The 44 bytes before the samples. A stream's header, written before its
// length is known, gives the largest sizes: "to the end of the data".
std::string wav_header(std::optional<uint64_t> data_bytes) {
  std::string b;
  const uint32_t data = data_bytes ? static_cast<uint32_t>(*data_bytes) : 0xFFFF'FFFFu;
  // The size counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of data chunk
  // header make 36.
  const uint32_t riff = data_bytes ? static_cast<uint32_t>(36 + *data_bytes) : 0xFFFF'FFFFu;
  b += "RIFF";
  put32(b, riff);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, kSampleRate);
  put32(b, kSampleRate * 2);  // bytes per second
  put16(b, 2);                // bytes per frame
  put16(b, 16);               // bits per sample
  b += "data";
  put32(b, data);
  return b;
}

void append_samples(std::string& b, const std::vector<int16_t>& samples) {
  for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
}

}  // namespace

std::string write_wav(const std::string& path, const std::vector<int16_t>& samples) {
  std::string b = wav_header(2 * uint64_t{samples.size()});
  append_samples(b, samples);
  return frontend::write_whole_file(path, "sound recording", [&](frontend::OutputFile& f) { return f.write(b); });
}

WavWriter::WavWriter(std::string path, uint64_t max_data_bytes)
    : file_(std::move(path), "sound recording"), max_data_bytes_(max_data_bytes) {}

std::string WavWriter::open() {
  if (!file_.open()) return file_.error();
  // A file gets a header with size 0 to hold the 44 bytes, which finish overwrites with the real
  // sizes.
  file_.write(wav_header(file_.is_stream() ? std::nullopt : std::optional<uint64_t>(0)));
  return {};
}

bool WavWriter::put(const std::vector<int16_t>& samples) {
  // data_bytes_ never passes the maximum, so the subtraction cannot wrap. Once a block is refused,
  // later ones are too, even empty ones, so no gap can arise in the middle of the sound.
  if (too_long_ || 2 * uint64_t{samples.size()} > max_data_bytes_ - data_bytes_) {
    too_long_ = true;
    return false;
  }
  data_bytes_ += 2 * uint64_t{samples.size()};
  bytes_.clear();
  append_samples(bytes_, samples);
  file_.write(bytes_);
  return true;
}

bool WavWriter::write_until(uint64_t t_ns, const std::vector<pc::SoundEvent>& events) {
  block_.clear();
  synth_.render_until(t_ns, events, block_);
  return put(block_);
}

std::string WavWriter::finish(uint64_t end_ns, const std::vector<pc::SoundEvent>& events) {
  block_.clear();
  render_to_end(synth_, events, end_ns, block_);
  if (!put(block_)) {
    file_.discard();
    return "cannot write sound recording " + file_.path() + ": the run is longer than a WAV file holds";
  }
  if (!file_.is_stream()) file_.write_at_start(wav_header(data_bytes_));
  file_.commit();
  return file_.error();
}

}  // namespace sound
