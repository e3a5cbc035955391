// Sampling a machine's picture for a recording: at the instants its host
// is given (the ticks of the run), no more often than a viewer can show,
// the picture read from video memory as the adapter shows it and handed,
// as palette indices, to an encoder (encoder.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frontends/common/buffer_pool.h"
#include "frontends/common/encoder.h"
#include "frontends/common/palette.h"
#include "frontends/common/work_queue.h"
#include "platform/machine.h"

namespace recorder {

// How often at most a recording takes the picture: 20 ms, the shortest
// delay GIF viewers show as written (shorter ones are slowed to 100 ms).
inline constexpr uint64_t kSampleNs = 20'000'000;
// How often a recording looks again for a change once a sample is due.
inline constexpr uint64_t kRecheckNs = 1'000'000;

// The colours a recording of this machine uses: the 16-colour palette, or
// black and the phosphor's colour on Hercules.
std::vector<frontend::Rgb> palette_for(const pc::Machine& m, frontend::Rgb phosphor);

// One recording of one machine's run. The encoder is made when the
// recording begins, for the size of the first graphics mode shown. Where
// the machine has a core to spare, the pictures are converted to indices
// on a thread of the sampler's own, so that the run only copies the bytes
// of video memory that changed; without one (or when no thread can be
// started), on the run's thread, to the same pictures.
class Sampler {
 public:
  Sampler(EncoderFactory encoder, frontend::Rgb phosphor,
          pc::Machine::FrameReader reader = pc::Machine::FrameReader::kRecording, ThreadStarter starter = start_thread);
  ~Sampler();
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  // Starts a recording in the middle of a run (a window's record key): the
  // picture now is its first frame and its time counts from here. Without
  // it a recording starts with the run.
  void start(pc::Machine& m);

  // At a host's instant: takes the picture if it changed and the latest
  // sample is at least kSampleNs old. With `now` (a screenshot's picture is
  // one of the recording's frames) it takes it at once, as if at the latest
  // sample when that is younger. Text modes show an empty screen; a
  // picture of another size than the recording's is cut or padded with
  // black.
  void sample(pc::Machine& m, bool now = false);
  // When the next sample may be taken: the latest one's time and
  // kSampleNs, or while the picture stays as it was, every kRecheckNs
  // after that. A change such a look finds is taken kRecheckNs later, so
  // that what was being drawn (a cursor's cell) is whole (see sample()).
  uint64_t next_instant() const { return settle_ns_ ? settle_ns_ : std::max(next_ns_, checked_ns_ + kRecheckNs); }
  // The machine's time of the latest picture taken (a recording that keeps
  // something beside the pictures looks at the machine then too).
  uint64_t latest_sample_ns() const { return last_ns_; }
  // Takes the final picture and hands the file to `out` (or returns it).
  void finish(pc::Machine& m, const ByteSink& out);
  std::vector<uint8_t> finish(pc::Machine& m);

 private:
  // Where the picture is in video memory, when it can be read from there
  // directly (a graphics mode of the recording's size).
  struct Layout {
    int mode, width, height;
    uint8_t hercules_mode;
    bool operator==(const Layout&) const = default;
  };
  // Work for the converter: a whole picture as indices, or the runs of
  // video memory that changed.
  struct Job {
    enum class Kind : uint8_t { kWhole, kSpans } kind;
    uint64_t t_ns;
    std::vector<uint8_t> data;
  };

  // Starts the recording, of the frame's size, dark until this picture.
  void begin(pc::Machine& m, const pc::Machine::Frame& frame);
  // The frame as the recording's pixels: cut or padded to its size, lit
  // pixels as 1 on Hercules.
  std::vector<uint8_t> fitted(const pc::Machine::Frame& frame);
  // Gives the recording the frame, whole, at `t_ns` of its time.
  void whole(uint64_t t_ns, const pc::Machine::Frame& frame);
  // Gives it what changed in the video memory shown since it was last
  // given, when the picture can be read from there; false when not.
  bool from_memory(pc::Machine& m, uint64_t t_ns);
  // The converter's work: brings fitted_ up to date and gives it to the
  // encoder.
  void convert(Job& job);
  // Brings fitted_ up to date with the runs of video memory that changed
  // and names the area they cover (nothing when there are none).
  std::optional<Area> apply(const std::vector<uint8_t>& spans);

  EncoderFactory make_encoder_;
  frontend::Rgb phosphor_;
  pc::Machine::FrameReader reader_;  // how it hears of changes
  ThreadStarter starter_;
  uint64_t origin_ns_ = 0;   // the recording's time 0 on the machine's clock
  uint64_t next_ns_ = 0;     // no sample before this
  uint64_t last_ns_ = 0;     // the latest sample
  uint64_t checked_ns_ = 0;  // the latest look for a change once one was due
  uint64_t settle_ns_ = 0;   // when a change a later look found is taken (0: none)
  bool hercules_ = false;
  int width_ = 0, height_ = 0;
  // The layout of the latest copy of video memory given to the converter,
  // if no whole picture came after it, and that copy (a line after the
  // other, a unit of eight pixels in a byte of each plane or a Hercules
  // byte): only what differs from it is given again.
  std::optional<Layout> sent_layout_;
  std::vector<uint8_t> sent_;
  BufferPool buffers_;  // the converter's jobs' data
  // The converter's, once the recording has begun:
  std::vector<uint8_t> fitted_;  // the picture as recorded
  std::unique_ptr<Encoder> encoder_;
  std::unique_ptr<WorkQueue<Job>> converter_;
};

}  // namespace recorder
