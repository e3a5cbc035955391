// libFuzzer target: the recorder's GIF encoder on small pictures changing
// over time, its file decoded by giflib's own decoder.
//
// Input: a header (width, height, colours, flags), then steps of eight
// bytes, each a time step and a rectangle filled with one colour or a
// pattern, handed over with no area, its own area or a wider one.
//
// Invariants: the file decodes; its screen and colour table are those
// given; the pictures it shows, in order, with their starts and lengths in
// hundredths, are those of a plain model of the timeline (a picture shown
// from its hundredth on, one replaced by a later one in the same hundredth,
// a change undone there dropped, the last picture kept in a hundredth of
// its own); each frame's rectangle is exactly where its picture differs
// from the one before (a frame continuing a picture past the longest delay
// is one pixel of it); the delays add up to the run's length; and with
// workers, compressing and taking on threads, the file is the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/common/gif_recorder.h"
#include "tests/support/gif_read.h"

namespace {

constexpr uint64_t kMs = 1'000'000;

[[noreturn]] void fail(const char* what, std::size_t frame = 0) {
  std::fprintf(stderr, "invariant broken: %s (frame %zu)\n", what, frame);
  std::abort();
}
void check(bool ok, const char* what, std::size_t frame = 0) {
  if (!ok) fail(what, frame);
}

struct Input {
  const uint8_t* data;
  std::size_t size, at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
  bool done() const { return at >= size; }
};

// A picture shown from the start of hundredth `cs`.
struct Shown {
  std::vector<uint8_t> picture;
  uint64_t cs;
};

// The timeline as a viewer should see it, from the pictures alone.
class Model {
 public:
  void picture(uint64_t t_ns, const std::vector<uint8_t>& p) {
    if (seq_.empty()) {
      seq_.push_back({p, 0});  // the first picture starts the recording
      pending_ = true;
      return;
    }
    const uint64_t cs = recorder::centiseconds(t_ns);
    if (p == seq_.back().picture) return;
    if (pending_ && cs == seq_.back().cs) {
      seq_.back().picture = p;  // the later picture of a hundredth wins
      if (seq_.size() > 1 && p == seq_[seq_.size() - 2].picture) {
        seq_.pop_back();  // and a change undone within it is none
        pending_ = false;
      }
      return;
    }
    seq_.push_back({p, cs});
    pending_ = true;
  }
  // The run's last picture is always seen: a change in its hundredth just
  // before it is moved a hundredth back where the picture before has two.
  void last(uint64_t end_ns, const std::vector<uint8_t>& p) {
    const uint64_t end_cs = recorder::centiseconds(end_ns);
    if (pending_ && seq_.size() > 1 && seq_.back().cs == end_cs && end_cs > seq_[seq_.size() - 2].cs + 1 &&
        seq_.back().picture != p)
      --seq_.back().cs;
    picture(end_ns, p);
  }
  const std::vector<Shown>& shown() const { return seq_; }

 private:
  std::vector<Shown> seq_;
  bool pending_ = false;
};

// Where two pictures differ, as left, top, width, height.
std::optional<recorder::Rect> difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
  int left = w, top = h, right = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto k = static_cast<std::size_t>(y * w + x);
      if (a[k] == b[k]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (right < 0) return std::nullopt;
  return recorder::Rect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Input in{data, size};
  const int w = 1 + in.next() % 48;
  const int h = 1 + in.next() % 32;
  const int colours = 2 + in.next() % 255;
  const uint8_t flags = in.next();
  const int workers = flags & 3;
  const auto taking = flags & 4 ? recorder::GifRecorder::Taking::kByCaller : recorder::GifRecorder::Taking::kOwnThread;
  const bool final_picture = (flags & 8) != 0;
  std::vector<frontend::Rgb> palette;
  for (int k = 0; k < colours; ++k)
    palette.push_back({static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 7)});

  // The pictures and what each handed over.
  struct Given {
    uint64_t t_ns;
    std::vector<uint8_t> picture;
    std::optional<recorder::Area> area;
  };
  std::vector<Given> given;
  std::vector<uint8_t> p(static_cast<std::size_t>(w * h), 0);
  uint64_t t = 0;
  for (int step = 0; step < 64 && !in.done(); ++step) {
    const uint8_t kind = in.next(), amount = in.next();
    static constexpr uint64_t kUnit[] = {kMs / 10, 10 * kMs, 1000 * kMs, 10'000 * kMs};
    t += amount * kUnit[kind % 4];
    const int x0 = in.next() % w, y0 = in.next() % h;
    const int x1 = x0 + 1 + in.next() % (w - x0), y1 = y0 + 1 + in.next() % (h - y0);
    const uint8_t fill = in.next(), hint = in.next();
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        p[static_cast<std::size_t>(y * w + x)] =
            static_cast<uint8_t>((fill < 128 ? fill : fill + x * 3 + y * 5) % colours);
    std::optional<recorder::Area> area;
    if (hint % 3 == 1) area = recorder::Area{x0, y0, x1, y1};
    if (hint % 3 == 2) area = recorder::Area{x0 - 2, y0 - 1, x1 + 3, y1 + 2};  // wider, past the edges
    given.push_back({t, p, area});
  }
  if (given.empty()) return 0;
  const uint64_t end_ns = t + (flags >> 4) * 7 * kMs;
  std::vector<uint8_t> last(p.size());
  for (std::size_t k = 0; k < last.size(); ++k) last[k] = static_cast<uint8_t>((p[k] + k % 2) % colours);

  auto record = [&](int count) {
    recorder::GifRecorder rec(w, h, palette, count, {}, taking);
    for (const Given& g : given) rec.picture(g.t_ns, g.picture.data(), g.area);
    std::vector<uint8_t> file = rec.finish(end_ns, final_picture ? last.data() : nullptr);
    return std::make_pair(std::move(file), rec.frames());
  };
  const auto [file, frames] = record(0);
  if (workers > 0) check(record(workers).first == file, "the file differs with workers");

  std::string error;
  const std::optional<testing_support::DecodedGif> d = testing_support::read_gif(file, &error);
  check(d.has_value(), "the file does not decode");
  check(d->width == w && d->height == h, "the screen's size");
  check(d->palette.size() >= palette.size() && std::equal(palette.begin(), palette.end(), d->palette.begin(),
                                                          [](const frontend::Rgb& a, const frontend::Rgb& b) {
                                                            return a.r == b.r && a.g == b.g && a.b == b.b;
                                                          }),
        "the colour table");
  check(d->frames.size() == frames, "the frames counted");
  check(!d->has_loop_extension, "a looping extension");
  check(d->total_cs() == recorder::centiseconds(end_ns), "the delays add up to the run");

  Model model;
  for (const Given& g : given) model.picture(g.t_ns, g.picture);
  if (final_picture) model.last(end_ns, last);
  const std::vector<Shown>& want = model.shown();

  // The frames as pictures shown: a frame that continues the one before
  // (the same picture) is part of its time.
  std::size_t shown = 0;
  uint64_t start = 0;
  for (std::size_t k = 0; k < d->frames.size(); ++k) {
    const testing_support::GifFrame& f = d->frames[k];
    check(f.disposal == 1 && !f.transparent, "drawn over, no transparent colour", k);
    const std::vector<uint8_t>& before = k == 0 ? std::vector<uint8_t>(p.size(), 0) : d->frames[k - 1].picture;
    if (k > 0 && f.picture == before) {
      check(d->frames[k - 1].delay_cs == 0xFFFF, "a continuation after a shorter delay", k);
      check(f.left == 0 && f.top == 0 && f.width == 1 && f.height == 1, "a continuation of one pixel", k);
    } else {
      check(shown < want.size(), "more pictures than given", k);
      check(f.picture == want[shown].picture, "a picture not given", k);
      check(start == want[shown].cs, "a picture's start", k);
      const std::optional<recorder::Rect> r = difference(before, f.picture, w, h);
      check(k == 0 ? (f.left == 0 && f.top == 0 && f.width == w && f.height == h)
                   : r && recorder::Rect{f.left, f.top, f.width, f.height} == *r,
            k == 0 ? "the first frame is the whole screen" : "a frame's rectangle is not the change", k);
      ++shown;
    }
    start += static_cast<uint64_t>(f.delay_cs);
  }
  check(shown == want.size(), "fewer pictures than given");
  return 0;
}
