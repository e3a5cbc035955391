#include "frontends/common/gif_recorder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace recorder {

unsigned usable_cores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

namespace {

// The frames and pixels waiting to be compressed at most, beyond one frame
// for each worker: several times the burst of frames a box opening makes.
// When the workers fall behind for longer, the run waits for them.
constexpr QueueBounds kCompressorBounds{32, std::size_t{8} << 20};
// The pictures waiting to be taken, a burst's worth.
constexpr QueueBounds kTakerBounds{16};

// Whether the area of `picture` (rows `stride` apart) holds what `from`
// holds (rows `from_stride` apart).
bool same_in(const std::vector<uint8_t>& picture, std::size_t stride, const uint8_t* from, std::size_t from_stride,
             Area a) {
  const auto w = static_cast<std::size_t>(a.right - a.left);
  for (int y = a.top; y < a.bottom; ++y)
    if (std::memcmp(picture.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(a.left),
                    from + static_cast<std::size_t>(y - a.top) * from_stride, w) != 0)
      return false;
  return true;
}
// Copies what `from` holds into the area of `picture`.
void put_in(std::vector<uint8_t>& picture, std::size_t stride, const uint8_t* from, std::size_t from_stride, Area a) {
  const auto w = static_cast<std::size_t>(a.right - a.left);
  for (int y = a.top; y < a.bottom; ++y)
    std::memcpy(picture.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(a.left),
                from + static_cast<std::size_t>(y - a.top) * from_stride, w);
}

}  // namespace

GifRecorder::GifRecorder(int width, int height, std::vector<frontend::Rgb> palette, int workers, PixelHash hash,
                         Taking taking, const ThreadStarter& starter)
    : width_(width), height_(height), size_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
    throw std::invalid_argument("recording size out of range");
  if (palette.size() < 2 || palette.size() > 256)
    throw std::invalid_argument("a recording's palette has 2 to 256 colours");
  if (workers == kAutomatic) {
    const unsigned cores = usable_cores();
    workers = cores > 1 ? static_cast<int>(std::min(cores, 8u)) : 0;
  }
  const auto count = static_cast<std::size_t>(std::max(workers, 0));
  repeats_ = std::make_unique<Repeats>(std::move(hash), buffers_);
  file_ = std::make_unique<GifStream>(width, height, palette);
  for (std::size_t k = 0; k < std::max<std::size_t>(count, 1); ++k)
    streams_.push_back(std::make_unique<GifStream>(width, height, palette));
  shown_.assign(size_, 0);
  compressor_ = std::make_unique<WorkQueue<Frame*>>(
      count, kCompressorBounds, [this](std::size_t worker, Frame*& f) { compress(*streams_[worker], *f); }, starter);
  if (compressor_->workers() > 0 && taking == Taking::kOwnThread)
    taker_ = std::make_unique<WorkQueue<Taken>>(
        1, kTakerBounds,
        [this](std::size_t, Taken& job) {
          take(job.t_ns, job.pixels.data(), static_cast<std::size_t>(job.area.right - job.area.left), job.area);
          buffers_.give(std::move(job.pixels));
        },
        starter);
}

std::unique_ptr<Encoder> GifRecorder::make(const EncoderFormat& format) {
  return std::make_unique<GifRecorder>(format.width, format.height, format.palette, kAutomatic, PixelHash{},
                                       format.caller_has_thread ? Taking::kByCaller : Taking::kOwnThread);
}

GifRecorder::~GifRecorder() {
  // The workers use the frames, streams and repeats: they stop first.
  if (taker_) taker_->close();
  compressor_->close();
}

std::size_t GifRecorder::workers() const { return compressor_->workers() + (taker_ ? taker_->workers() : 0); }

void GifRecorder::picture(uint64_t t_ns, const uint8_t* pixels, std::optional<Area> area) {
  if (finished_) throw std::logic_error("recording finished");
  Area a = area.value_or(Area{0, 0, width_, height_});
  a.left = std::clamp(a.left, 0, width_);
  a.right = std::clamp(a.right, a.left, width_);
  a.top = std::clamp(a.top, 0, height_);
  a.bottom = std::clamp(a.bottom, a.top, height_);
  const auto stride = static_cast<std::size_t>(width_);
  const uint8_t* from = pixels + static_cast<std::size_t>(a.top) * stride + static_cast<std::size_t>(a.left);
  if (!taker_ || taker_->workers() == 0) return take(t_ns, from, stride, a);
  // Only the area is copied, so that the caller goes on at once.
  const auto w = static_cast<std::size_t>(a.right - a.left);
  Taken job{t_ns, a, buffers_.take(w * static_cast<std::size_t>(a.bottom - a.top))};
  for (int y = a.top; y < a.bottom; ++y) append(job.pixels, from + static_cast<std::size_t>(y - a.top) * stride, w);
  taker_->push(std::move(job));
}

void GifRecorder::take(uint64_t t_ns, const uint8_t* from, std::size_t stride, Area a) {
  const auto row = static_cast<std::size_t>(width_);
  // Outside the area the picture is the one given before: pending_ when a
  // change is pending, else shown_, and then pending_ holds the same.
  if (frames_.empty() && !has_pending_) {
    pending_.assign(size_, 0);
    put_in(pending_, row, from, stride, a);
    pending_area_ = {0, 0, width_, height_};
    pending_cs_ = 0;
    has_pending_ = true;
    return;
  }
  const uint64_t cs = centiseconds(t_ns);
  if (has_pending_) {
    if (same_in(pending_, row, from, stride, a)) return;
    if (cs == pending_cs_) {
      put_in(pending_, row, from, stride, a);
      Area& p = pending_area_;
      p = {std::min(p.left, a.left), std::min(p.top, a.top), std::max(p.right, a.right), std::max(p.bottom, a.bottom)};
      // Back to what is shown: the change came to nothing.
      const std::size_t at = static_cast<std::size_t>(p.top) * row + static_cast<std::size_t>(p.left);
      if (!frames_.empty() && same_in(shown_, row, pending_.data() + at, row, p)) has_pending_ = false;
      return;
    }
    write_pending();
  } else if (same_in(shown_, row, from, stride, a)) {
    return;
  }
  put_in(pending_, row, from, stride, a);
  pending_area_ = a;
  pending_cs_ = cs;
  has_pending_ = true;
}

void GifRecorder::add_frame(Rect r, const uint8_t* from) {
  Frame& f = frames_.emplace_back();
  f.rect = r;
  f.index = frames_.size() - 1;
  const auto w = static_cast<std::size_t>(r.width);
  f.pixels = buffers_.take(w * static_cast<std::size_t>(r.height));
  for (int y = 0; y < r.height; ++y) {
    const std::size_t at =
        static_cast<std::size_t>(r.top + y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(r.left);
    append(f.pixels, from + at, w);
    if (from != shown_.data()) std::memcpy(shown_.data() + at, from + at, w);
  }
  compressor_->push(&f, f.pixels.size());
}

void GifRecorder::compress(GifStream& stream, Frame& f) {
  const Repeats::Key key = repeats_->key_of(f.rect, f.pixels);
  f.same_as = repeats_->match(key, f.pixels);
  if (f.same_as == Repeats::kNone) {
    f.image = stream.image(f.rect.left, f.rect.top, f.rect.width, f.rect.height, f.pixels.data());
    repeats_->keep(key, f.pixels, f.index);
  }
  buffers_.give(std::move(f.pixels));
}

void GifRecorder::set_last_delay(uint64_t end_cs) {
  if (frames_.empty()) return;
  uint64_t d = end_cs - last_cs_;
  // A frame longer than the delay field holds (ten minutes and more) is
  // split: the same picture again, one pixel of it, for the rest.
  while (d > 0xFFFF) {
    frames_.back().delay_cs = 0xFFFF;
    d -= 0xFFFF;
    last_cs_ += 0xFFFF;
    add_frame({0, 0, 1, 1}, shown_.data());
  }
  frames_.back().delay_cs = d;
}

void GifRecorder::write_pending() {
  has_pending_ = false;
  Rect r{0, 0, width_, height_};
  // The first frame is the whole picture; later ones what changed, looked
  // for only where it may have.
  if (!frames_.empty()) {
    const Area& a = pending_area_;
    const auto row = static_cast<std::size_t>(width_);
    const std::size_t at = static_cast<std::size_t>(a.top) * row + static_cast<std::size_t>(a.left);
    if (!changed_rect(shown_.data() + at, pending_.data() + at, a.right - a.left, a.bottom - a.top, row, r)) return;
    r.left += a.left;
    r.top += a.top;
  }
  set_last_delay(pending_cs_);
  // Unchanged pixels inside the rectangle are written as they are, not as
  // a transparent index: runs of one index would break the patterns LZW
  // finds in the picture and make the file larger.
  add_frame(r, pending_.data());
  last_cs_ = pending_cs_;
}

std::vector<uint8_t> GifRecorder::finish(uint64_t end_ns, const uint8_t* last) {
  std::vector<uint8_t> file;
  finish(end_ns, last, [&](std::span<const uint8_t> piece) { file.insert(file.end(), piece.begin(), piece.end()); });
  return file;
}

void GifRecorder::finish(uint64_t end_ns, const uint8_t* last, const ByteSink& out) {
  if (finished_) throw std::logic_error("recording finished twice");
  finished_ = true;
  // Every picture taken; what is left is done here.
  if (taker_) {
    taker_->drain();
    taker_->close();
  }
  const uint64_t end_cs = centiseconds(end_ns);
  if (last) {
    // The run's last picture is the last frame. A change in the same
    // hundredth before it keeps a hundredth of its own, taken from the frame
    // before it where that has two or more.
    if (has_pending_ && !frames_.empty() && pending_cs_ == end_cs && pending_cs_ > last_cs_ + 1 &&
        std::memcmp(pending_.data(), last, size_) != 0)
      --pending_cs_;
    take(end_ns, last, static_cast<std::size_t>(width_), {0, 0, width_, height_});
  }
  if (has_pending_) write_pending();
  set_last_delay(std::max(end_cs, last_cs_));
  compressor_->drain();
  compressed_ = static_cast<std::size_t>(
      std::ranges::count_if(frames_, [](const Frame& f) { return f.same_as == Repeats::kNone; }));
  // The pieces go out as they are, the images without a copy: the header,
  // then each frame's control extension and image, then the trailer.
  out(file_->written());
  for (const Frame& f : frames_) {
    file_->clear();
    file_->control(f.delay_cs);
    out(file_->written());
    out(f.same_as == Repeats::kNone ? f.image : frames_[f.same_as].image);
  }
  for (Frame& f : frames_) std::vector<uint8_t>().swap(f.image);
  file_->clear();
  file_->close();
  out(file_->written());
}

}  // namespace recorder
