#include "frontends/common/recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <sched.h>
#endif

namespace recorder {

namespace {

int append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

[[noreturn]] void fail(int code) {
  throw std::runtime_error(std::string("cannot encode the recording: ") + GifErrorString(code));
}

int bits_for(std::size_t colours) {
  int bits = 1;
  while ((std::size_t{1} << bits) < colours) ++bits;
  return bits;
}

}  // namespace

// A giflib writer into memory: the file itself, or a worker's images.
struct GifRecorder::Writer {
  std::vector<uint8_t> out;
  GifFileType* gif = nullptr;

  Writer(int width, int height, const std::vector<Rgb>& palette) {
    int error = 0;
    gif = EGifOpen(&out, append, &error);
    if (!gif) fail(error);
    EGifSetGifVersion(gif, true);
    // The table has a power of two entries; those past the palette are black.
    int bits = bits_for(palette.size());
    int count = 1 << bits;
    ColorMapObject* map = GifMakeMapObject(count, nullptr);
    if (!map) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
      const Rgb c = k < palette.size() ? palette[k] : Rgb{0, 0, 0};
      map->Colors[k] = {c.r, c.g, c.b};
    }
    int ok = EGifPutScreenDesc(gif, width, height, bits, 0, map);
    GifFreeMapObject(map);
    if (ok != GIF_OK) fail(gif->Error);
  }
  ~Writer() {
    if (gif) EGifCloseFile(gif, nullptr);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The frame's image descriptor and compressed pixels, as giflib writes
  // them after the screen's header: what it writes depends on the pixels
  // and the colour table alone, so any writer of the same screen will do.
  void compress(GifRecorder::Frame& f) {
    out.clear();
    if (EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr) != GIF_OK) fail(gif->Error);
    const auto w = static_cast<std::size_t>(f.width);
    for (int y = 0; y < f.height; ++y)
      if (EGifPutLine(gif, f.pixels.data() + static_cast<std::size_t>(y) * w, f.width) != GIF_OK) fail(gif->Error);
    f.image = std::move(out);
    out = {};
  }
};

namespace {

// The rectangle where two pictures differ; false when they are equal.
struct Rect {
  int left, top, width, height;
};

// Where two rows first differ, looking at most at `n` bytes (n if nowhere).
// Sixteen bytes at a time where the processor compares them at once, then
// eight (the first byte in memory is the lowest in a word read on a
// little-endian machine).
int first_difference(const uint8_t* a, const uint8_t* b, int n) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= n; x += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q)));
    if (same != 0xFFFF) return x + std::countr_zero(~same);
  }
#endif
  if constexpr (std::endian::native == std::endian::little)
    for (; x + 8 <= n; x += 8) {
      uint64_t p, q;
      std::memcpy(&p, a + x, 8);
      std::memcpy(&q, b + x, 8);
      if (p != q) return x + std::countr_zero(p ^ q) / 8;
    }
  while (x < n && a[x] == b[x]) ++x;
  return x;
}
// How many bytes at the rows' ends before `n` are equal.
int equal_tail(const uint8_t* a, const uint8_t* b, int n) {
  int k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= n; k += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n - k - 16));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n - k - 16));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q)));
    if (same != 0xFFFF) return k + std::countl_zero(~same << 16);
  }
#endif
  if constexpr (std::endian::native == std::endian::little)
    for (; k + 8 <= n; k += 8) {
      uint64_t p, q;
      std::memcpy(&p, a + n - k - 8, 8);
      std::memcpy(&q, b + n - k - 8, 8);
      if (p != q) return k + std::countl_zero(p ^ q) / 8;
    }
  while (k < n && a[n - k - 1] == b[n - k - 1]) ++k;
  return k;
}

// Rows of the two pictures are `stride` bytes apart; `w` of each is looked at.
bool changed_rect(const uint8_t* a, const uint8_t* b, int w, int h, std::size_t stride, Rect& r) {
  const std::size_t row = static_cast<std::size_t>(w);
  auto at = [stride](int y) { return static_cast<std::size_t>(y) * stride; };
  int top = 0;
  while (top < h && std::memcmp(a + at(top), b + at(top), row) == 0) ++top;
  if (top == h) return false;
  int bottom = h - 1;
  while (std::memcmp(a + at(bottom), b + at(bottom), row) == 0) --bottom;
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = a + at(y);
    const uint8_t* q = b + at(y);
    // Only what would widen the rectangle is looked at.
    int x = first_difference(p, q, left);
    if (x < left) left = x;
    int z = w - 1 - equal_tail(p + right + 1, q + right + 1, w - 1 - right);
    if (z > right) right = z;
  }
  r = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

}  // namespace

namespace {

// A hash of a frame's pixels, for finding the frames kept that it may
// repeat: eight bytes into each of four lanes at a time, which the
// processor works on side by side (the standard library's hash, a byte at
// a time in one chain, took a tenth of the workers' time).
uint64_t hash_pixels(std::span<const uint8_t> pixels) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  auto mix = [](uint64_t h, uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 29);
  };
  uint64_t lanes[4] = {pixels.size(), 1, 2, 3};
  const uint8_t* p = pixels.data();
  std::size_t n = pixels.size();
  for (; n >= 32; n -= 32, p += 32)
    for (std::size_t k = 0; k < 4; ++k) {
      uint64_t word;
      std::memcpy(&word, p + 8 * k, 8);
      lanes[k] = mix(lanes[k], word);
    }
  uint64_t h = 0;
  for (std::size_t k = 0; k < n; ++k) h = mix(h, p[k]);
  for (uint64_t lane : lanes) h = mix(h, lane);
  return h;
}

}  // namespace

// Pixel buffers for frames, kept for later frames once a frame is done
// with them: fresh memory costs a page fault every few kilobytes, more than
// the copy into it. Capacities are powers of two from 4 KiB, so that a
// buffer fits the next frame of about its size and wastes at most half.
class GifRecorder::Buffers {
 public:
  static std::size_t capacity_for(std::size_t n) { return std::bit_ceil(std::max(n, std::size_t{4096})); }

  // An empty buffer that holds `n` bytes.
  std::vector<uint8_t> take(std::size_t n) {
    const std::size_t c = capacity_for(n);
    {
      std::lock_guard lock(mutex_);
      std::vector<std::vector<uint8_t>>& list = spare_[class_of(c)];
      if (!list.empty()) {
        std::vector<uint8_t> b = std::move(list.back());
        list.pop_back();
        b.clear();
        return b;
      }
    }
    std::vector<uint8_t> b;
    b.reserve(c);
    return b;
  }
  void give(std::vector<uint8_t>&& b) {
    const std::size_t c = b.capacity();
    if (c == 0 || !std::has_single_bit(c)) return;  // not one of ours
    std::lock_guard lock(mutex_);
    spare_[class_of(c)].push_back(std::move(b));
  }

 private:
  static std::size_t class_of(std::size_t capacity) {
    return std::min<std::size_t>(static_cast<std::size_t>(std::countr_zero(capacity)), kClasses - 1);
  }
  static constexpr std::size_t kClasses = 48;
  std::mutex mutex_;
  std::array<std::vector<std::vector<uint8_t>>, kClasses> spare_;
};

// The frames compressed lately with their pixels, as many as fit a budget
// (the one used longest ago goes first). A frame of the same rectangle,
// the same hash and, compared in full, the same pixels as one of them
// repeats its image.
class GifRecorder::Repeats {
 public:
  Repeats(PixelHash hash, Buffers& buffers) : hash_(std::move(hash)), buffers_(buffers) {}
  Repeats(const Repeats&) = delete;
  Repeats& operator=(const Repeats&) = delete;

  // The frame `f` repeats (a frame compressed), or kOwnImage. The workers
  // ask as they take the frames, and keep a frame once compressed, so two
  // equal frames compressed at once may both be compressed: which frame
  // gives the image does not change the file.
  struct Key {
    int left, top, width, height;
    uint64_t hash;
    bool operator==(const Key&) const = default;
  };
  Key key_of(const Frame& f) {
    const std::span<const uint8_t> pixels(f.pixels);
    uint64_t hash;
    if (hash_) {
      std::lock_guard lock(hash_mutex_);  // a hash given may keep a state
      hash = hash_(pixels);
    } else {
      hash = hash_pixels(pixels);
    }
    return {f.left, f.top, f.width, f.height, hash};
  }

  std::size_t match(const Frame& f, const Key& key) {
    std::lock_guard lock(mutex_);
    auto entry = find(key, f.pixels);
    if (entry == lru_.end()) return kOwnImage;
    lru_.splice(lru_.begin(), lru_, entry);
    return entry->frame;
  }
  // Keeps the compressed frame `f` with a copy of its pixels, unless it is
  // too large or an equal frame is kept already. The copy is made on the
  // worker's thread, into a buffer that a frame or a repeat dropped gave
  // back: the frames' own buffers go back at once for the frames to come,
  // so that the thread that cuts them out seldom touches fresh memory.
  void keep(const Frame& f, const Key& key) {
    const std::size_t bytes = Buffers::capacity_for(f.pixels.size());
    if (bytes > kBudget) return;
    {
      std::lock_guard lock(mutex_);
      if (find(key, f.pixels) != lru_.end()) return;
    }
    std::vector<uint8_t> copy = buffers_.take(f.pixels.size());
    copy.assign(f.pixels.begin(), f.pixels.end());
    std::lock_guard lock(mutex_);
    lru_.push_front({key, std::move(copy), f.index});
    index_.emplace(key, lru_.begin());
    bytes_ += bytes;
    while (bytes_ > kBudget) drop_oldest();
  }

 private:
  // Some fifty full VGA screens: enough for the frames of a question's
  // boxes to be there when the next question opens them again (the
  // buffers' whole capacity counts).
  static constexpr std::size_t kBudget = std::size_t{12} << 20;

  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return static_cast<std::size_t>(k.hash ^
                                      (static_cast<uint64_t>(k.left) << 48 ^ static_cast<uint64_t>(k.top) << 32 ^
                                       static_cast<uint64_t>(k.width) << 16 ^ static_cast<uint64_t>(k.height)));
    }
  };
  struct Entry {
    Key key;
    std::vector<uint8_t> pixels;
    std::size_t frame;
  };

  std::list<Entry>::iterator find(const Key& key, const std::vector<uint8_t>& pixels) {
    auto [from, to] = index_.equal_range(key);
    for (auto it = from; it != to; ++it)
      if (it->second->pixels == pixels) return it->second;
    return lru_.end();
  }
  void drop_oldest() {
    auto oldest = std::prev(lru_.end());
    auto [from, to] = index_.equal_range(oldest->key);
    for (auto it = from; it != to; ++it)
      if (it->second == oldest) {
        index_.erase(it);
        break;
      }
    bytes_ -= oldest->pixels.capacity();
    buffers_.give(std::move(oldest->pixels));
    lru_.pop_back();
  }

  PixelHash hash_;
  std::mutex hash_mutex_;
  Buffers& buffers_;  // where the pixels of a frame dropped go
  std::mutex mutex_;
  std::list<Entry> lru_;  // the one used latest first
  std::unordered_multimap<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::size_t bytes_ = 0;  // the capacity of the buffers kept
};

// Compresses frames on worker threads, in the order they come, each with a
// giflib writer of its own. The queue holds a bounded amount of pixels:
// it takes in the bursts of frames a box opening makes, and when the
// workers fall behind for longer, the run waits for them.
class GifRecorder::Compressor {
 public:
  Compressor(int width, int height, const std::vector<Rgb>& palette, int workers, Repeats& repeats, Buffers& buffers)
      : repeats_(repeats), buffers_(buffers) {
    if (workers == 0) {
      inline_ = std::make_unique<Writer>(width, height, palette);
      return;
    }
    for (int k = 0; k < workers; ++k) writers_.push_back(std::make_unique<Writer>(width, height, palette));
    for (auto& w : writers_) threads_.emplace_back([this, writer = w.get()] { work(*writer); });
  }
  ~Compressor() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    more_.notify_all();
    for (auto& t : threads_) t.join();
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  void add(Frame& f) {
    if (inline_) return compress(*inline_, f);
    const std::size_t bytes = f.pixels.size();
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] {
      return queue_.size() < threads_.size() || (queue_.size() < kQueued && queued_ + bytes <= kQueuedBytes) || error_;
    });
    if (error_) std::rethrow_exception(error_);
    queue_.push_back(&f);
    queued_ += bytes;
    more_.notify_one();
  }

  // Returns when every frame given is compressed; a worker's failure is
  // thrown here.
  void wait() {
    if (inline_) return;
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return (queue_.empty() && busy_ == 0) || error_; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  // The frames and pixels waiting at most (beyond one frame for each
  // worker): several times a burst of frames.
  static constexpr std::size_t kQueued = 32;
  static constexpr std::size_t kQueuedBytes = std::size_t{8} << 20;

  // The frame's image, or the earlier frame it repeats; its pixels are
  // kept for later repeats or go back for a later frame.
  void compress(Writer& writer, Frame& f) {
    const Repeats::Key key = repeats_.key_of(f);
    f.same_as = repeats_.match(f, key);
    if (f.same_as == kOwnImage) {
      writer.compress(f);
      repeats_.keep(f, key);
    }
    buffers_.give(std::move(f.pixels));
  }

  void work(Writer& writer) {
    std::unique_lock lock(mutex_);
    for (;;) {
      more_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Frame* f = queue_.front();
      queue_.pop_front();
      queued_ -= f->pixels.size();
      ++busy_;
      lock.unlock();
      std::exception_ptr error;
      try {
        compress(writer, *f);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      --busy_;
      if (error && !error_) error_ = error;
      room_.notify_all();
    }
  }

  Repeats& repeats_;
  Buffers& buffers_;
  std::unique_ptr<Writer> inline_;
  std::vector<std::unique_ptr<Writer>> writers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable more_;  // a frame queued, or stop
  std::condition_variable room_;  // a frame compressed
  std::deque<Frame*> queue_;
  std::size_t queued_ = 0;  // bytes of pixels in queue_
  std::size_t busy_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
};

// Takes the pictures on a thread of its own, in the order given, so that
// the run only copies what a picture is made from (the area that may have
// changed, or what changed in video memory). The copies go into a fixed set of
// buffers, made (and their memory touched) on the thread while it has
// nothing else to do: fresh memory would cost the run a page fault every
// few kilobytes. When every buffer is queued, the run waits.
class Sequencer {
 public:
  Sequencer(std::size_t bytes, std::size_t buffers) : thread_([this, bytes, buffers] { work(bytes, buffers); }) {}
  ~Sequencer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    more_.notify_all();
    thread_.join();
  }
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // A buffer of the size given, once one is free (a failure is thrown
  // here).
  std::vector<uint8_t> buffer() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return !spare_.empty() || error_; });
    if (error_) std::rethrow_exception(error_);
    std::vector<uint8_t> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }

  // Takes back a buffer from buffer() that was not needed.
  void give_back(std::vector<uint8_t>&& b) {
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(b));
    room_.notify_all();
  }

  // `take` is called on the thread with `data` (a buffer from buffer()),
  // after the pictures given before.
  using Take = std::function<void(const std::vector<uint8_t>& data)>;
  void add(std::vector<uint8_t> data, Take take) {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
    queue_.push_back({std::move(data), std::move(take)});
    more_.notify_one();
  }

  // Returns when every picture given is taken; a failure is thrown here.
  void wait() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return (queue_.empty() && !busy_) || error_; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  struct Picture {
    std::vector<uint8_t> data;
    Take take;
  };

  void work(std::size_t bytes, std::size_t buffers) {
    std::unique_lock lock(mutex_);
    std::size_t made = 0;
    for (;;) {
      if (made < buffers && queue_.empty() && !stop_ && !error_) {
        lock.unlock();
        std::vector<uint8_t> b;
        std::exception_ptr error;
        try {
          b.assign(bytes, 0);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
        ++made;
        if (error) error_ = error;
        else spare_.push_back(std::move(b));
        room_.notify_all();
        continue;
      }
      more_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Picture p = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      const bool failed = error_ != nullptr;  // after a failure, pictures are dropped
      lock.unlock();
      std::exception_ptr error;
      try {
        if (!failed) p.take(p.data);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      spare_.push_back(std::move(p.data));
      busy_ = false;
      if (error && !error_) error_ = error;
      room_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable more_;  // a picture queued, or stop
  std::condition_variable room_;  // a picture taken, a buffer free
  std::deque<Picture> queue_;
  std::vector<std::vector<uint8_t>> spare_;
  bool busy_ = false;
  bool stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: starts when the rest is ready
};

namespace {

// The processors this process may run on (a run under taskset or in a
// container with a CPU limit may have fewer than the machine).
unsigned usable_cores() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

}  // namespace

GifRecorder::GifRecorder(int width, int height, std::vector<Rgb> palette, int workers, PixelHash hash, Taking taking)
    : width_(width), height_(height), size_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
    throw std::invalid_argument("recording size out of range");
  if (palette.size() < 2 || palette.size() > 256)
    throw std::invalid_argument("a recording's palette has 2 to 256 colours");
  if (workers == kAutomatic) {
    unsigned cores = usable_cores();
    workers = cores > 1 ? static_cast<int>(std::min(cores, 8u)) : 0;
  }
  file_ = std::make_unique<Writer>(width, height, palette);
  buffers_ = std::make_unique<Buffers>();
  repeats_ = std::make_unique<Repeats>(std::move(hash), *buffers_);
  compressor_ = std::make_unique<Compressor>(width, height, palette, std::max(workers, 0), *repeats_, *buffers_);
  // No looping extension: viewers play the run once and keep its last frame.
  shown_.assign(size_, 0);
  // Room for the bursts of pictures a box opening makes.
  workers_ = std::max(workers, 0);
  if (workers > 0 && taking == Taking::kOwnThread) sequencer_ = std::make_unique<Sequencer>(size_, 16);
}

GifRecorder::~GifRecorder() = default;

void GifRecorder::picture(uint64_t t_ns, const uint8_t* pixels, std::optional<Area> area) {
  if (!file_) throw std::logic_error("recording finished");
  Area a = area.value_or(Area{0, 0, width_, height_});
  a.left = std::clamp(a.left, 0, width_);
  a.right = std::clamp(a.right, a.left, width_);
  a.top = std::clamp(a.top, 0, height_);
  a.bottom = std::clamp(a.bottom, a.top, height_);
  const std::size_t stride = static_cast<std::size_t>(width_);
  const uint8_t* from = pixels + static_cast<std::size_t>(a.top) * stride + static_cast<std::size_t>(a.left);
  if (!sequencer_) return take(t_ns, from, stride, a);
  // Only the area is copied, its rows one after the other.
  const auto w = static_cast<std::size_t>(a.right - a.left);
  std::vector<uint8_t> copy = sequencer_->buffer();
  for (int y = a.top; y < a.bottom; ++y)
    std::memcpy(copy.data() + static_cast<std::size_t>(y - a.top) * w,
                from + static_cast<std::size_t>(y - a.top) * stride, w);
  sequencer_->add(std::move(copy),
                  [this, t_ns, a, w](const std::vector<uint8_t>& copied) { take(t_ns, copied.data(), w, a); });
}

namespace {

// Whether the area of `picture` (rows `stride` apart) holds what `from`
// holds (rows `from_stride` apart), and copying it there.
bool same_in(const std::vector<uint8_t>& picture, std::size_t stride, const uint8_t* from, std::size_t from_stride,
             GifRecorder::Area a) {
  const auto w = static_cast<std::size_t>(a.right - a.left);
  for (int y = a.top; y < a.bottom; ++y)
    if (std::memcmp(picture.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(a.left),
                    from + static_cast<std::size_t>(y - a.top) * from_stride, w) != 0)
      return false;
  return true;
}
void put_in(std::vector<uint8_t>& picture, std::size_t stride, const uint8_t* from, std::size_t from_stride,
            GifRecorder::Area a) {
  const auto w = static_cast<std::size_t>(a.right - a.left);
  for (int y = a.top; y < a.bottom; ++y)
    std::memcpy(picture.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(a.left),
                from + static_cast<std::size_t>(y - a.top) * from_stride, w);
}

}  // namespace

void GifRecorder::take(uint64_t t_ns, const uint8_t* from, std::size_t stride, Area a) {
  const std::size_t row = static_cast<std::size_t>(width_);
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
  uint64_t cs = centiseconds(t_ns);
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

void GifRecorder::add_frame(int left, int top, int width, int height, const uint8_t* from) {
  Frame& f = frames_.emplace_back();
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  const auto w = static_cast<std::size_t>(width);
  f.pixels = buffers_->take(w * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::size_t at =
        static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(left);
    f.pixels.insert(f.pixels.end(), from + at, from + at + w);  // within its capacity: no filling first
    if (from != shown_.data()) std::memcpy(shown_.data() + at, from + at, w);
  }
  f.index = frames_.size() - 1;
  compressor_->add(f);
}

void GifRecorder::set_last_delay(uint64_t end_cs) {
  if (frames_.empty()) return;
  uint64_t d = end_cs - last_cs_;
  // A frame longer than the field holds (ten minutes and more) is split:
  // the same picture again, one pixel of it, for the rest.
  while (d > 0xFFFF) {
    frames_.back().delay_cs = 0xFFFF;
    d -= 0xFFFF;
    last_cs_ += 0xFFFF;
    add_frame(0, 0, 1, 1, shown_.data());
  }
  frames_.back().delay_cs = d;
}

void GifRecorder::write_pending() {
  has_pending_ = false;
  Rect r{0, 0, width_, height_};
  // The first frame is the whole picture; later ones what changed.
  if (!frames_.empty()) {
    // Only the area that may differ is looked at.
    const Area& a = pending_area_;
    const auto row = static_cast<std::size_t>(width_);
    const std::size_t at = static_cast<std::size_t>(a.top) * row + static_cast<std::size_t>(a.left);
    if (!changed_rect(shown_.data() + at, pending_.data() + at, a.right - a.left, a.bottom - a.top, row, r)) return;
    r.left += a.left;
    r.top += a.top;
  }
  set_last_delay(pending_cs_);
  // No transparent index: leaving unchanged pixels as runs of one was tried
  // and made the files larger (it breaks the patterns LZW finds).
  add_frame(r.left, r.top, r.width, r.height, pending_.data());
  last_cs_ = pending_cs_;
}

std::vector<uint8_t> GifRecorder::finish(uint64_t end_ns, const uint8_t* last) {
  std::vector<uint8_t> file;
  finish(end_ns, last, [&](std::span<const uint8_t> piece) { file.insert(file.end(), piece.begin(), piece.end()); });
  return file;
}

void GifRecorder::finish(uint64_t end_ns, const uint8_t* last, const Sink& out) {
  if (!file_) throw std::logic_error("recording finished twice");
  if (sequencer_) {
    // Every picture taken; what is left is done here.
    sequencer_->wait();
    sequencer_.reset();
  }
  std::unique_ptr<Writer> file = std::move(file_);
  uint64_t end_cs = centiseconds(end_ns);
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
  compressor_->wait();
  compressed_ = static_cast<std::size_t>(
      std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) { return f.same_as == kOwnImage; }));
  // Each frame: its control extension (drawn over what is there, shown for
  // its delay) and its image. Eight bytes of extension each, and one to end.
  auto image = [&](const Frame& f) -> const std::vector<uint8_t>& {
    return f.same_as == kOwnImage ? f.image : frames_[f.same_as].image;
  };
  // The pieces go out as they are, the images without a copy.
  out(file->out);
  for (const Frame& f : frames_) {
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, static_cast<int>(f.delay_cs), NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    file->out.clear();
    if (EGifPutExtension(file->gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) fail(file->gif->Error);
    out(file->out);
    out(image(f));
  }
  for (Frame& f : frames_) std::vector<uint8_t>().swap(f.image);
  file->out.clear();
  int error = 0;
  int ok = EGifCloseFile(file->gif, &error);
  file->gif = nullptr;
  if (ok != GIF_OK) fail(error);
  out(file->out);
}

// --- sampling a machine ---------------------------------------------------------------

std::vector<Rgb> palette_for(const pc::Machine& m, Rgb phosphor) {
  if (m.profile().adapter == pc::Adapter::kHercules) return {Rgb{0, 0, 0}, phosphor};
  return {frontend::kPalette.begin(), frontend::kPalette.end()};
}

Recording::Recording(Rgb phosphor, pc::Machine::FrameReader reader) : phosphor_(phosphor), reader_(reader) {}
Recording::~Recording() = default;

void Recording::begin(pc::Machine& m, const pc::Machine::Frame& frame) {
  hercules_ = m.profile().adapter == pc::Adapter::kHercules;
  fitted_.assign(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), 0);
  // On two cores the converter's thread cuts the frames out too: a thread
  // fewer to share them, and a copy of each picture fewer. With more, the
  // two jobs go on side by side.
  const bool few_cores = usable_cores() <= 2;
  gif_ = std::make_unique<GifRecorder>(frame.width, frame.height, palette_for(m, phosphor_), GifRecorder::kAutomatic,
                                       GifRecorder::PixelHash{},
                                       few_cores ? GifRecorder::Taking::kByCaller : GifRecorder::Taking::kOwnThread);
  // The screen was dark until the mode was set.
  gif_->picture(0, fitted_.data());
  // Beside a recorder with threads, the pictures are converted on one too.
  // Its buffers hold what changed in video memory: all of it and a header
  // a line when a layout is new (a whole picture, seldom needed, gets one
  // of its own).
  if (gif_->has_workers())
    converter_ =
        std::make_unique<Sequencer>(fitted_.size() / 2 + static_cast<std::size_t>(frame.height) * 16 + 4096, 32);
}

std::vector<uint8_t> Recording::fitted(const pc::Machine::Frame& frame) {
  const int w = gif_->width(), h = gif_->height();
  std::vector<uint8_t> out(fitted_.size());
  if (frame.width == w && frame.height == h && !hercules_) {
    std::memcpy(out.data(), frame.pixels.data(), fitted_.size());
    return out;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      uint8_t v = x < frame.width && y < frame.height
                      ? frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                     static_cast<std::size_t>(x)]
                      : 0;
      dst[x] = hercules_ ? (v ? 1 : 0) : v;
    }
  }
  return out;
}

std::vector<uint8_t> Recording::buffer() { return converter_ ? converter_->buffer() : std::move(spare_); }

void Recording::later(std::vector<uint8_t> data, std::function<void(const std::vector<uint8_t>&)> make) {
  if (converter_) return converter_->add(std::move(data), std::move(make));
  make(data);
  spare_ = std::move(data);
}

void Recording::whole(uint64_t t_ns, const pc::Machine::Frame& frame) {
  sent_layout_.reset();
  later(fitted(frame), [this, t_ns](const std::vector<uint8_t>& picture) {
    std::memcpy(fitted_.data(), picture.data(), fitted_.size());
    gif_->picture(t_ns, fitted_.data());
  });
}

namespace {

// A byte's eight bits as eight bytes of 0 or 1, its top bit first.
constexpr std::array<uint64_t, 256> kEightBits = [] {
  std::array<uint64_t, 256> bytes{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned bit = 0; bit < 8; ++bit) bytes[v] |= uint64_t{(v >> (7 - bit)) & 1u} << (8 * bit);
  return bytes;
}();

// Eight pixels from a byte of each plane (plane k in bits 8k..8k+7): their
// colours 0..15, plane k giving bit k.
void planar_eight(uint32_t planes, uint8_t* out) {
  uint64_t colours = kEightBits[planes & 0xFF] | kEightBits[(planes >> 8) & 0xFF] << 1 |
                     kEightBits[(planes >> 16) & 0xFF] << 2 | kEightBits[planes >> 24] << 3;
  std::memcpy(out, &colours, 8);
}

// Eight Hercules pixels from a byte, lit as 1.
void hercules_eight(uint8_t byte, uint8_t* out) { std::memcpy(out, &kEightBits[byte], 8); }

}  // namespace

namespace {

// A run of changed bytes of video memory as the converter is given it:
// where it starts in the copy of the memory shown (line by line) and how
// many bytes follow, then the bytes.
struct SpanHeader {
  uint32_t at, length;
};

}  // namespace

bool Recording::from_memory(pc::Machine& m, uint64_t t_ns) {
  const int w = gif_->width(), h = gif_->height();
  const std::size_t units = static_cast<std::size_t>(w / 8);  // per line
  const std::size_t unit = hercules_ ? 1 : 4;                 // bytes per unit
  const uint8_t* memory = hercules_ ? m.hercules().memory() : reinterpret_cast<const uint8_t*>(m.planar().memory());
  const std::size_t memory_units = hercules_ ? pc::HerculesCard::kMemoryBytes : 0x10000;
  // The memory offset of each line, in units; read directly only where no
  // line wraps around the end of video memory.
  auto line_at = [&](int y) -> std::size_t {
    return hercules_ ? m.hercules().line_offset(y) : static_cast<std::size_t>(y) * units;
  };
  const Layout now{m.video_mode(), m.visible_width(), m.visible_height(),
                   hercules_ ? m.hercules().mode_control() : uint8_t{0}};
  bool direct =
      m.shows_graphics() && now.width == w && now.height == h && w % 8 == 0 && (!hercules_ || m.hercules().video_on());
  for (int y = 0; direct && y < h; ++y) direct = line_at(y) + units <= memory_units;
  if (!direct) return false;
  // The lines that hold memory written since the last copy are compared
  // with what was sent, and only the bytes that differ are sent, in runs;
  // everything when the converter has not seen this layout last. The
  // comparison is cheap here, where the memory was just written; the
  // converter's thread would have to fetch every byte of it.
  const pc::WrittenMemory written = m.take_written(reader_);
  const std::size_t line = units * unit;
  const bool fresh = sent_layout_ != now;
  if (fresh) sent_.assign(static_cast<std::size_t>(h) * line, 0);
  sent_layout_ = now;
  // The buffer's size stays as it is (a size given up would be filled
  // again); a header of no length ends what was sent.
  std::vector<uint8_t> spans = buffer();
  std::size_t used = 0;
  auto send = [&](std::size_t at, const uint8_t* from, std::size_t n) {
    const SpanHeader header{static_cast<uint32_t>(at), static_cast<uint32_t>(n)};
    std::memcpy(spans.data() + used, &header, sizeof header);
    std::memcpy(spans.data() + used + sizeof header, from, n);
    used += sizeof header + n;
  };
  // A run a line, and the end.
  const std::size_t most = line + 2 * sizeof(SpanHeader);
  for (int y = 0; y < h; ++y) {
    if (!fresh && !written.any(line_at(y), line_at(y) + units)) continue;
    if (spans.size() < used + most) spans.resize(std::max(2 * spans.size(), used + most));
    const uint8_t* src = memory + line_at(y) * unit;
    uint8_t* was = sent_.data() + static_cast<std::size_t>(y) * line;
    const std::size_t base = static_cast<std::size_t>(y) * line;
    if (fresh) {
      std::memcpy(was, src, line);
      send(base, src, line);
      continue;
    }
    // From the first byte that differs to the last, to the unit: the
    // units between that are the same are converted again, which costs
    // less than finding them.
    const auto n = static_cast<int>(line);
    const auto b = static_cast<std::size_t>(first_difference(src, was, n)) / unit * unit;
    if (b == line) continue;
    const std::size_t e = (line - static_cast<std::size_t>(equal_tail(src, was, n)) + unit - 1) / unit * unit;
    std::memcpy(was + b, src + b, e - b);
    send(base + b, src + b, e - b);
  }
  if (used == 0) {  // nothing shown changed
    if (converter_) converter_->give_back(std::move(spans));
    else spare_ = std::move(spans);
    return true;
  }
  const SpanHeader end{0, 0};
  std::memcpy(spans.data() + used, &end, sizeof end);
  later(std::move(spans), [this, t_ns](const std::vector<uint8_t>& sent) {
    if (std::optional<GifRecorder::Area> area = convert(sent)) gif_->picture(t_ns, fitted_.data(), area);
  });
  return true;
}

std::optional<GifRecorder::Area> Recording::convert(const std::vector<uint8_t>& spans) {
  const int w = gif_->width();
  const std::size_t units = static_cast<std::size_t>(w / 8);
  const std::size_t unit = hercules_ ? 1 : 4;
  const std::size_t line = units * unit;
  int first = gif_->height(), last = 0;
  std::size_t left = units, right = 0;  // the units that changed, [left, right)
  for (std::size_t at = 0;;) {
    SpanHeader header;
    std::memcpy(&header, spans.data() + at, sizeof header);
    if (header.length == 0) break;
    const uint8_t* src = spans.data() + at + sizeof header;
    at += sizeof header + header.length;
    const int y = static_cast<int>(header.at / line);
    const std::size_t from = header.at % line / unit, to = from + header.length / unit;
    uint8_t* row = fitted_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (std::size_t k = from; k < to; ++k, src += unit) {
      if (hercules_) {
        hercules_eight(*src, row + 8 * k);
      } else {
        uint32_t planes;
        std::memcpy(&planes, src, 4);
        planar_eight(planes, row + 8 * k);
      }
    }
    left = std::min(left, from);
    right = std::max(right, to);
    first = std::min(first, y);
    last = std::max(last, y + 1);
  }
  if (first >= last) return std::nullopt;
  return GifRecorder::Area{static_cast<int>(8 * left), first, static_cast<int>(8 * right), last};
}

void Recording::start(pc::Machine& m) {
  origin_ns_ = m.now_ns();
  next_ns_ = origin_ns_ + kSampleNs;
  last_ns_ = origin_ns_;
  checked_ns_ = origin_ns_;
  m.take_frame_dirty(reader_);
  const pc::Machine::Frame frame = m.visible_frame();
  if (!gif_) begin(m, frame);
  whole(0, frame);
}

void Recording::sample(pc::Machine& m, bool now) {
  uint64_t t = m.now_ns();
  uint64_t stamp = t;
  if (t < next_ns_) {
    if (!now) return;
    // Shown from the latest sample on: a frame shorter than the interval
    // would not be shown as written.
    stamp = last_ns_;
  }
  if (t >= next_ns_) checked_ns_ = t;
  if (!m.take_frame_dirty(reader_)) return;
  if (!gif_ && !m.shows_graphics()) return;
  if (stamp == t) {
    last_ns_ = t;
    next_ns_ = t + kSampleNs;
  }
  if (!gif_) {
    const pc::Machine::Frame frame = m.visible_frame();
    begin(m, frame);  // starts the recording
    return whole(stamp - origin_ns_, frame);
  }
  if (!from_memory(m, stamp - origin_ns_)) whole(stamp - origin_ns_, m.visible_frame());
}

std::vector<uint8_t> Recording::finish(pc::Machine& m) {
  std::vector<uint8_t> file;
  finish(m, [&](std::span<const uint8_t> piece) { file.insert(file.end(), piece.begin(), piece.end()); });
  return file;
}

void Recording::finish(pc::Machine& m, const GifRecorder::Sink& out) {
  uint64_t t = m.now_ns();
  const pc::Machine::Frame frame = m.visible_frame();
  if (!gif_) begin(m, frame);
  if (converter_) {
    converter_->wait();
    converter_.reset();
  }
  gif_->finish(t - origin_ns_, fitted(frame).data(), out);
}

namespace {
std::string write_out(Recording& recording, pc::Machine& m, frontend::OutputFile& file) {
  try {
    recording.finish(m, [&](std::span<const uint8_t> piece) {
      file.write(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
    });
  } catch (const std::bad_alloc&) {
    file.discard();
    return "out of memory making the recording " + file.path();
  } catch (const std::exception& e) {
    file.discard();
    return e.what();
  }
  file.commit();
  return file.error();
}
}  // namespace

RecordingOutput::RecordingOutput(std::string path, Rgb phosphor)
    : frontend::Output("recording", path), recording_(phosphor), file_(std::move(path), "recording") {}

std::string RecordingOutput::start(pc::Machine&) { return file_.open() ? std::string() : file_.error(); }

std::string RecordingOutput::finish(pc::Machine& m) { return write_out(recording_, m, file_); }

std::string save(Recording& recording, pc::Machine& m, const std::string& path) {
  frontend::OutputFile file(path, "recording");
  if (!file.open()) return file.error();
  return write_out(recording, m, file);
}

}  // namespace recorder
