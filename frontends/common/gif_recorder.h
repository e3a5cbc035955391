// The GIF encoder of recordings: pictures on the run's virtual timeline
// become the frames of an animated GIF, compressed by giflib.
//
// A frame is written for every change, holding only the rectangle that
// differs from the picture before it, and shown until the next change. GIF
// delays count hundredths of a second; a frame's delay is the difference
// of its end and start rounded on the run's own timeline, so the
// remainders carry over and the delays add up to the run's length.
//
// Frames are compressed on worker threads while the run goes on. Each
// frame's compression depends on its pixels alone and the file is put
// together in order at the end, so it is the same for any number of
// workers, none included. A frame that repeats a recent one exactly (the
// same rectangle and the same pixels: a box opening again on the same
// background, the cursor's blink) takes that frame's compressed image
// instead of being compressed again, which gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "frontends/common/buffer_pool.h"
#include "frontends/common/encoder.h"
#include "frontends/common/gif_stream.h"
#include "frontends/common/picture_diff.h"
#include "frontends/common/work_queue.h"

namespace recorder {

class GifRecorder : public Encoder {
 public:
  using Area = recorder::Area;
  using PixelHash = recorder::PixelHash;
  using Sink = ByteSink;
  // As many workers as the machine has cores to spare, at most eight.
  static constexpr int kAutomatic = -1;
  // Where the pictures given are compared and cut into frames: on a thread
  // of the recorder's own while the caller goes on (when there are
  // workers), or on the caller's thread, for a caller that has a thread of
  // its own for the pictures already.
  enum class Taking : uint8_t { kOwnThread, kByCaller };

  // `palette` holds 2 to 256 colours; pictures index into it. `workers`
  // threads compress the frames (0: each is compressed as it comes; those
  // that cannot be started are done without). `hash` empty: the
  // recorder's own, for finding repeats.
  GifRecorder(int width, int height, std::vector<frontend::Rgb> palette, int workers = kAutomatic, PixelHash hash = {},
              Taking taking = Taking::kOwnThread, const ThreadStarter& starter = start_thread);
  // An encoder for a sampler: automatic workers.
  static std::unique_ptr<Encoder> make(const EncoderFormat& format);
  ~GifRecorder() override;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The threads that compress frames and that take pictures, as started.
  std::size_t workers() const;

  // A picture equal to the one shown extends it; one that follows the
  // latest change within the same hundredth replaces that change, since a
  // frame of no delay would not be seen. See Encoder::picture.
  void picture(uint64_t t_ns, const uint8_t* pixels, std::optional<Area> area) override;
  void picture(uint64_t t_ns, const uint8_t* pixels) { picture(t_ns, pixels, std::nullopt); }
  void finish(uint64_t end_ns, const uint8_t* last, const ByteSink& out) override;
  std::vector<uint8_t> finish(uint64_t end_ns, const uint8_t* last = nullptr);

  // The frames in the file, once finished, and how many of them were
  // compressed (the others repeat an earlier frame's image).
  std::size_t frames() const { return frames_.size(); }
  std::size_t compressed() const { return compressed_; }

 private:
  // One frame: its rectangle and delay, its pixels until compressed, then
  // its image, or the index of the earlier frame whose image it repeats.
  struct Frame {
    Rect rect;
    uint64_t delay_cs = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> image;
    std::size_t index = 0;  // in the file
    std::size_t same_as = Repeats::kNone;
  };
  // A picture's area copied for the taking thread, its rows one after the
  // other.
  struct Taken {
    uint64_t t_ns;
    Area area;
    std::vector<uint8_t> pixels;
  };

  // What picture() does, here or on the taking thread: `from` holds the
  // area's pixels, its rows `stride` bytes apart.
  void take(uint64_t t_ns, const uint8_t* from, std::size_t stride, Area area);
  void write_pending();
  void add_frame(Rect r, const uint8_t* from);
  void set_last_delay(uint64_t end_cs);
  // On a worker: the frame's image, or the earlier frame it repeats. Its
  // pixels then go back to the pool for later frames.
  void compress(GifStream& stream, Frame& f);

  int width_, height_;
  std::size_t size_;
  bool finished_ = false;
  BufferPool buffers_;                               // frames' pixels and pictures taken, for reuse
  std::unique_ptr<Repeats> repeats_;                 // the latest frames compressed
  std::unique_ptr<GifStream> file_;                  // the file's header now, its frames at the end
  std::vector<std::unique_ptr<GifStream>> streams_;  // one a worker, for its images
  std::deque<Frame> frames_;                         // every frame so far, in order
  std::size_t compressed_ = 0;
  std::unique_ptr<WorkQueue<Frame*>> compressor_;
  std::unique_ptr<WorkQueue<Taken>> taker_;  // with workers: takes the pictures on a thread of its own
  std::vector<uint8_t> shown_;               // the picture after every written frame
  std::vector<uint8_t> pending_;             // the latest picture; the same as shown_ when no change is pending
  bool has_pending_ = false;
  Area pending_area_{0, 0, 0, 0};  // where pending_ may differ from shown_
  uint64_t pending_cs_ = 0;
  uint64_t last_cs_ = 0;  // the latest frame's start
};

// The processors this process may run on (a run under taskset or in a
// container with a CPU limit may have fewer than the machine).
unsigned usable_cores();

}  // namespace recorder
