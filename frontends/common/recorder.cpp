#include "frontends/common/recorder.h"

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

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

// The rectangle where two pictures differ; false when they are equal.
struct Rect {
  int left, top, width, height;
};
bool changed_rect(const uint8_t* a, const uint8_t* b, int w, int h, Rect& r) {
  const std::size_t row = static_cast<std::size_t>(w);
  int top = 0;
  while (top < h && std::memcmp(a + top * row, b + top * row, row) == 0) ++top;
  if (top == h) return false;
  int bottom = h - 1;
  while (std::memcmp(a + bottom * row, b + bottom * row, row) == 0) --bottom;
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = a + y * row;
    const uint8_t* q = b + y * row;
    int x = 0;
    while (x < left && p[x] == q[x]) ++x;
    if (x < left) left = x;
    int z = w - 1;
    while (z > right && p[z] == q[z]) --z;
    if (z > right) right = z;
  }
  r = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

}  // namespace

GifRecorder::GifRecorder(int width, int height, std::vector<Rgb> palette)
    : width_(width), height_(height), size_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
    throw std::invalid_argument("recording size out of range");
  if (palette.size() < 2 || palette.size() > 256)
    throw std::invalid_argument("a recording's palette has 2 to 256 colours");
  int error = 0;
  gif_ = EGifOpen(&out_, append, &error);
  if (!gif_) fail(error);
  EGifSetGifVersion(gif_, true);
  // The table has a power of two entries; those past the palette are black.
  int bits = bits_for(palette.size());
  int count = 1 << bits;
  ColorMapObject* map = GifMakeMapObject(count, nullptr);
  if (!map) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    const Rgb c = k < palette.size() ? palette[k] : Rgb{0, 0, 0};
    map->Colors[k] = {c.r, c.g, c.b};
  }
  int ok = EGifPutScreenDesc(gif_, width, height, bits, 0, map);
  GifFreeMapObject(map);
  if (ok != GIF_OK) fail(gif_->Error);
  // No looping extension: viewers play the run once and keep its last frame.
  shown_.assign(size_, 0);
  row_.resize(static_cast<std::size_t>(width));
}

GifRecorder::~GifRecorder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifRecorder::picture(uint64_t t_ns, const uint8_t* pixels) {
  uint64_t cs = frames_ == 0 && !has_pending_ ? 0 : centiseconds(t_ns);
  if (has_pending_) {
    if (std::memcmp(pending_.data(), pixels, size_) == 0) return;
    if (cs == pending_cs_) {
      std::memcpy(pending_.data(), pixels, size_);
      // Back to what is shown: the change came to nothing.
      if (frames_ > 0 && std::memcmp(pending_.data(), shown_.data(), size_) == 0) has_pending_ = false;
      return;
    }
    write_pending();
  } else if (frames_ > 0 && std::memcmp(shown_.data(), pixels, size_) == 0) {
    return;
  }
  pending_.assign(pixels, pixels + size_);
  pending_cs_ = cs;
  has_pending_ = true;
}

void GifRecorder::set_last_delay(uint64_t end_cs) {
  if (!last_delay_at_) return;
  uint64_t d = end_cs - last_cs_;
  // A frame longer than the field holds (ten minutes and more) is split.
  while (d > 0xFFFF) {
    out_[*last_delay_at_] = 0xFF;
    out_[*last_delay_at_ + 1] = 0xFF;
    d -= 0xFFFF;
    last_cs_ += 0xFFFF;
    // The same picture again, one pixel of it, for the rest.
    GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 0, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    std::size_t at = out_.size() + 4;
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) fail(gif_->Error);
    if (EGifPutImageDesc(gif_, 0, 0, 1, 1, false, nullptr) != GIF_OK) fail(gif_->Error);
    row_[0] = shown_[0];
    if (EGifPutLine(gif_, row_.data(), 1) != GIF_OK) fail(gif_->Error);
    last_delay_at_ = at;
    ++frames_;
  }
  out_[*last_delay_at_] = static_cast<uint8_t>(d & 0xFF);
  out_[*last_delay_at_ + 1] = static_cast<uint8_t>(d >> 8);
}

void GifRecorder::write_pending() {
  has_pending_ = false;
  Rect r{0, 0, width_, height_};
  // The first frame is the whole picture; later ones what changed.
  if (frames_ > 0 && !changed_rect(shown_.data(), pending_.data(), width_, height_, r)) return;
  set_last_delay(pending_cs_);
  // No transparent index: leaving unchanged pixels as runs of one was tried
  // and made the files larger (it breaks the patterns LZW finds).
  GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, 0, NO_TRANSPARENT_COLOR};
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  // The extension goes out as 21 F9 04, the flags, then the delay.
  std::size_t at = out_.size() + 4;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK) fail(gif_->Error);
  if (EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, nullptr) != GIF_OK) fail(gif_->Error);
  const auto w = static_cast<std::size_t>(r.width);
  for (int y = r.top; y < r.top + r.height; ++y) {
    const std::size_t at_row =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(r.left);
    const uint8_t* src = pending_.data() + at_row;
    std::memcpy(row_.data(), src, w);
    if (EGifPutLine(gif_, row_.data(), r.width) != GIF_OK) fail(gif_->Error);
    std::memcpy(shown_.data() + at_row, src, w);
  }
  last_delay_at_ = at;
  last_cs_ = pending_cs_;
  ++frames_;
}

std::vector<uint8_t> GifRecorder::finish(uint64_t end_ns, const uint8_t* last) {
  if (!gif_) throw std::logic_error("recording finished twice");
  uint64_t end_cs = centiseconds(end_ns);
  if (last) {
    // The run's last picture is the last frame. A change in the same
    // hundredth before it keeps a hundredth of its own, taken from the frame
    // before it where that has two or more.
    if (has_pending_ && frames_ > 0 && pending_cs_ == end_cs && pending_cs_ > last_cs_ + 1 &&
        std::memcmp(pending_.data(), last, size_) != 0)
      --pending_cs_;
    picture(end_ns, last);
  }
  if (has_pending_) write_pending();
  set_last_delay(std::max(end_cs, last_cs_));
  int error = 0;
  int ok = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (ok != GIF_OK) fail(error);
  return std::move(out_);
}

// --- sampling a machine ---------------------------------------------------------------

std::vector<Rgb> palette_for(const pc::Machine& m, Rgb phosphor) {
  if (m.profile().adapter == pc::Adapter::kHercules) return {Rgb{0, 0, 0}, phosphor};
  return {frontend::kPalette.begin(), frontend::kPalette.end()};
}

const uint8_t* Recording::fit(pc::Machine& m, const pc::Machine::Frame& frame) {
  if (!gif_) {
    hercules_ = m.profile().adapter == pc::Adapter::kHercules;
    gif_ = std::make_unique<GifRecorder>(frame.width, frame.height, palette_for(m, phosphor_));
    fitted_.assign(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height), 0);
    // The screen was dark until the mode was set.
    gif_->picture(0, fitted_.data());
  }
  const int w = gif_->width(), h = gif_->height();
  if (frame.width == w && frame.height == h && !hercules_) return frame.pixels.data();
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = fitted_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      uint8_t v = x < frame.width && y < frame.height
                      ? frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                     static_cast<std::size_t>(x)]
                      : 0;
      dst[x] = hercules_ ? (v ? 1 : 0) : v;
    }
  }
  return fitted_.data();
}

void Recording::start(pc::Machine& m) {
  origin_ns_ = m.now_ns();
  next_ns_ = origin_ns_ + kSampleNs;
  last_ns_ = origin_ns_;
  m.take_frame_dirty(reader_);
  pc::Machine::Frame frame = m.visible_frame();
  const uint8_t* pixels = fit(m, frame);
  gif_->picture(0, pixels);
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
  if (!m.take_frame_dirty(reader_)) return;
  if (!gif_ && !m.shows_graphics()) return;
  if (stamp == t) {
    last_ns_ = t;
    next_ns_ = t + kSampleNs;
  }
  pc::Machine::Frame frame = m.visible_frame();
  const uint8_t* pixels = fit(m, frame);  // first: it may start the recording
  gif_->picture(stamp - origin_ns_, pixels);
}

std::vector<uint8_t> Recording::finish(pc::Machine& m) {
  uint64_t t = m.now_ns();
  pc::Machine::Frame frame = m.visible_frame();
  const uint8_t* pixels = fit(m, frame);
  return gif_->finish(t - origin_ns_, pixels);
}

namespace {
std::string write_out(Recording& recording, pc::Machine& m, frontend::OutputFile& file) {
  std::vector<uint8_t> bytes;
  try {
    bytes = recording.finish(m);
  } catch (const std::bad_alloc&) {
    file.discard();
    return "out of memory making the recording " + file.path();
  } catch (const std::exception& e) {
    file.discard();
    return e.what();
  }
  file.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
