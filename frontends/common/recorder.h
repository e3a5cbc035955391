// Recordings: the visible picture over a run's virtual time as an animated
// GIF (giflib does the compression).
//
// GifRecorder is the encoder: it takes pictures stamped with virtual time
// and writes a frame for every change, each frame holding only the
// rectangle that differs from the picture before it and shown until the
// next change. GIF delays count hundredths of a second; a frame's delay is
// the difference of its end and start rounded on the run's own timeline, so
// the remainders carry over and the delays add up to the run's length.
// Frames are compressed on worker threads while the run goes on; each
// frame's compression depends on its pixels alone and the file is put
// together in order at the end, so it is the same for any number of them.
// A frame that repeats an earlier one exactly (the same rectangle and the
// same pixels: a box opening again on the same background, the cursor's
// blink) takes that frame's compressed image instead of being compressed
// again; the same pixels give the same image, so the file does not change.
//
// Recording is the front ends' side: it samples a machine's picture at the
// safe points the host sees, no more often than a GIF viewer can show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/output_file.h"
#include "frontends/common/palette.h"
#include "frontends/common/run.h"
#include "platform/machine.h"

namespace recorder {

using frontend::Rgb;

class Sequencer;  // runs jobs on a thread of its own, in order

// Hundredths of a second from the start of the run, rounded to nearest.
inline constexpr uint64_t centiseconds(uint64_t t_ns) { return (t_ns + 5'000'000) / 10'000'000; }

class GifRecorder {
 public:
  // As many workers as the machine has cores to spare, at most eight.
  static constexpr int kAutomatic = -1;
  // A hash of a frame's pixels, for finding repeated frames (each match is
  // confirmed by comparing the pixels). Empty: the recorder's own.
  using PixelHash = std::function<uint64_t(std::span<const uint8_t>)>;
  // Where the pictures given are compared and cut into frames: on a thread
  // of the recorder's own while the caller goes on (when there are
  // workers), or on the caller's thread, for a caller that has a thread of
  // its own for the pictures already.
  enum class Taking : uint8_t { kOwnThread, kByCaller };
  // `palette` holds 2 to 256 colours; pictures index into it. `workers`
  // threads compress the frames (0: each is compressed as it comes).
  GifRecorder(int width, int height, std::vector<Rgb> palette, int workers = kAutomatic, PixelHash hash = {},
              Taking taking = Taking::kOwnThread);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether frames are compressed on workers.
  bool has_workers() const { return workers_ > 0; }

  // The picture from virtual time `t_ns` on (width * height indices, row by
  // row; times never go back). The first picture starts the recording at
  // time 0, whatever its stamp. A picture equal to the one shown extends it;
  // one that follows the latest change within the same hundredth replaces
  // that change, since a frame of no delay would not be seen.
  // With `area`, only its pixels may differ from the picture given before
  // (a dark screen before the first), and only they are looked at.
  struct Rows {
    int first, last;
  };
  struct Area {
    int left, top, right, bottom;  // columns [left, right) of rows [top, bottom)
  };
  void picture(uint64_t t_ns, const uint8_t* pixels, std::optional<Area> area = std::nullopt);
  // Ends the recording at `end_ns` and hands the whole file to `out`, in
  // pieces in their order (or returns it). Only once. `last`, if given, is
  // the picture at the end, always the last frame.
  using Sink = std::function<void(std::span<const uint8_t>)>;
  void finish(uint64_t end_ns, const uint8_t* last, const Sink& out);
  std::vector<uint8_t> finish(uint64_t end_ns, const uint8_t* last = nullptr);

  // The frames in the file, once finished, and how many of them were
  // compressed (the others repeat an earlier frame's image).
  std::size_t frames() const { return frames_.size(); }
  std::size_t compressed() const { return compressed_; }

  // One frame: its rectangle and delay, its pixels until compressed, then
  // its image as giflib writes it (descriptor and compressed data), or the
  // earlier frame whose image it repeats.
  static constexpr std::size_t kOwnImage = SIZE_MAX;
  struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    uint64_t delay_cs = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> image;
    std::size_t index = 0;  // in the file
    std::size_t same_as = kOwnImage;
  };
  struct Writer;
  class Buffers;
  class Compressor;
  class Repeats;

 private:
  // What picture() does, here or on the sequencer's thread: `from` holds
  // the area's pixels, its rows `stride` bytes apart.
  void take(uint64_t t_ns, const uint8_t* from, std::size_t stride, Area area);
  void write_pending();
  void add_frame(int left, int top, int width, int height, const uint8_t* from);
  void set_last_delay(uint64_t end_cs);

  int width_, height_;
  std::size_t size_;
  int workers_ = 0;
  std::unique_ptr<Writer> file_;            // the file's header now, its frames at the end
  std::deque<Frame> frames_;                // every frame so far, in order
  std::unique_ptr<Buffers> buffers_;        // frames' pixel buffers, for later frames
  std::unique_ptr<Repeats> repeats_;        // the latest frames compressed, by rectangle and pixels
  std::unique_ptr<Compressor> compressor_;  // ends before the frames it holds and the repeats it asks
  std::size_t compressed_ = 0;
  std::unique_ptr<Sequencer> sequencer_;  // with workers: takes the pictures on a thread of its own
  std::vector<uint8_t> shown_;            // the picture after every written frame
  std::vector<uint8_t> pending_;          // the latest picture; the same as shown_ when no change is pending
  bool has_pending_ = false;
  Area pending_area_{0, 0, 0, 0};  // where pending_ may differ from shown_
  uint64_t pending_cs_ = 0;
  uint64_t last_cs_ = 0;  // the latest frame's start
};

// How often at most a recording takes the picture: 20 ms, the shortest
// delay GIF viewers show as written (shorter ones are slowed to 100 ms).
inline constexpr uint64_t kSampleNs = 20'000'000;
// How often a recording looks again for a change once a sample is due.
inline constexpr uint64_t kRecheckNs = 1'000'000;

// The colours a recording of this machine uses: the 16-colour palette, or
// black and the phosphor's colour on Hercules.
std::vector<Rgb> palette_for(const pc::Machine& m, Rgb phosphor);

// A recording of one machine's run.
class Recording {
 public:
  explicit Recording(Rgb phosphor = frontend::kPalette[15],
                     pc::Machine::FrameReader reader = pc::Machine::FrameReader::kRecording);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Starts a recording in the middle of a run (a window's record key): the
  // picture now is its first frame and its time counts from here. Without
  // it a recording starts with the run.
  void start(pc::Machine& m);

  // At a safe point of the run: takes the picture if it changed and the
  // latest sample is at least kSampleNs old. With `now` (a screenshot's
  // picture is one of the recording's frames) it takes it at once, as if
  // at the latest sample when that is younger. The recording's
  // size is that of the first graphics mode shown (text modes show an
  // empty screen); a picture of another size is cut or padded with black.
  void sample(pc::Machine& m, bool now = false);
  // When the next sample may be taken: the latest one's time and
  // kSampleNs, or while the picture stays as it was, every kRecheckNs
  // after that.
  uint64_t next_instant() const { return std::max(next_ns_, checked_ns_ + kRecheckNs); }
  // Takes the final picture and returns the file, or hands it to `out`.
  std::vector<uint8_t> finish(pc::Machine& m);
  void finish(pc::Machine& m, const GifRecorder::Sink& out);

 private:
  // Where the picture is in video memory, when it can be read from there
  // directly (a graphics mode of the recording's size).
  struct Layout {
    int mode, width, height;
    uint8_t hercules_mode;
    bool operator==(const Layout&) const = default;
  };

  // Starts the recording, of the frame's size, dark until this picture.
  void begin(pc::Machine& m, const pc::Machine::Frame& frame);
  // The frame as the recording's pixels: cut or padded to its size, lit
  // pixels as 1 on Hercules.
  std::vector<uint8_t> fitted(const pc::Machine::Frame& frame);
  // A buffer for data given to later().
  std::vector<uint8_t> buffer();
  // Calls `make` with `data` on the converter's thread, after what was
  // given before (here, without one).
  void later(std::vector<uint8_t> data, std::function<void(const std::vector<uint8_t>&)> make);
  // Gives the recording the frame, whole, at `t_ns` of its time.
  void whole(uint64_t t_ns, const pc::Machine::Frame& frame);
  // Gives it what changed in the video memory shown since it was last
  // given, when the picture can be read from there; false when not.
  bool from_memory(pc::Machine& m, uint64_t t_ns);
  // On the recorder's thread: brings fitted_ up to date with the runs of
  // video memory that changed (from from_memory()) and names the area they
  // cover (nothing when there are none).
  std::optional<GifRecorder::Area> convert(const std::vector<uint8_t>& spans);

  Rgb phosphor_;
  pc::Machine::FrameReader reader_;  // how it hears of changes
  uint64_t origin_ns_ = 0;           // the recording's time 0 on the machine's clock
  uint64_t next_ns_ = 0;             // no sample before this
  uint64_t last_ns_ = 0;             // the latest sample
  uint64_t checked_ns_ = 0;          // the latest look for a change once one was due
  bool hercules_ = false;
  // The layout of the latest copy of video memory given to the converter,
  // if no whole picture came after it, and that copy (a line after the
  // other, a unit of eight pixels in a byte of each plane or a Hercules
  // byte): only what differs from it is given again.
  std::optional<Layout> sent_layout_;
  std::vector<uint8_t> sent_;
  std::vector<uint8_t> spare_;  // later()'s last data, without a converter
  // The converter's, once the recording has begun:
  std::vector<uint8_t> fitted_;  // the picture as recorded
  std::unique_ptr<GifRecorder> gif_;
  std::unique_ptr<Sequencer> converter_;  // last: its thread uses the members above
};

// A recording as one of a run's outputs (--record): the picture sampled at
// every tick, the file written whole when the run has ended. Its temporary
// file is made before the run starts, so that a path that cannot be
// written stops the run before it begins.
class RecordingOutput : public frontend::Output {
 public:
  RecordingOutput(std::string path, Rgb phosphor);
  std::string start(pc::Machine&) override;
  uint64_t next_instant(const pc::Machine&) override { return recording_.next_instant(); }
  void tick(pc::Machine& m) override { recording_.sample(m); }
  std::string finish(pc::Machine& m) override;
  // For a front end that takes screenshots: they are frames too.
  Recording& recording() { return recording_; }

 private:
  Recording recording_;
  frontend::OutputFile file_;
};

// Finishes `recording` into `path` (complete or absent): an error text
// naming the file and the reason, empty on success.
std::string save(Recording& recording, pc::Machine& m, const std::string& path);

}  // namespace recorder
