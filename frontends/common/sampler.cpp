#include "frontends/common/sampler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "frontends/common/gif_recorder.h"
#include "frontends/common/picture_diff.h"

namespace recorder {

namespace {

// The pictures waiting for the converter at most: the burst of pictures a
// box opening makes.
constexpr QueueBounds kConverterBounds{32};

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
  const uint64_t colours = kEightBits[planes & 0xFF] | kEightBits[(planes >> 8) & 0xFF] << 1 |
                           kEightBits[(planes >> 16) & 0xFF] << 2 | kEightBits[planes >> 24] << 3;
  std::memcpy(out, &colours, 8);
}

// Eight Hercules pixels from a byte, lit as 1.
void hercules_eight(uint8_t byte, uint8_t* out) { std::memcpy(out, &kEightBits[byte], 8); }

// A run of changed bytes of video memory as the converter is given it:
// where it starts in the copy of the memory shown (line by line) and how
// many bytes follow, then the bytes. A header of no length ends the runs.
struct SpanHeader {
  uint32_t at, length;
};

}  // namespace

std::vector<frontend::Rgb> palette_for(const pc::Machine& m, frontend::Rgb phosphor) {
  if (m.profile().adapter == pc::Adapter::kHercules) return {frontend::Rgb{0, 0, 0}, phosphor};
  return {frontend::kPalette.begin(), frontend::kPalette.end()};
}

Sampler::Sampler(EncoderFactory encoder, frontend::Rgb phosphor, pc::Machine::FrameReader reader, ThreadStarter starter)
    : make_encoder_(std::move(encoder)), phosphor_(phosphor), reader_(reader), starter_(std::move(starter)) {}

Sampler::~Sampler() {
  // The converter's thread uses the encoder and the picture: it stops first.
  if (converter_) converter_->close();
}

void Sampler::begin(pc::Machine& m, const pc::Machine::Frame& frame) {
  hercules_ = m.profile().adapter == pc::Adapter::kHercules;
  width_ = frame.width;
  height_ = frame.height;
  fitted_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  const unsigned cores = usable_cores();
  converter_ = std::make_unique<WorkQueue<Job>>(
      cores > 1 ? 1 : 0, kConverterBounds, [this](std::size_t, Job& job) { convert(job); }, starter_);
  // On two cores the converter's thread cuts the frames out too: a thread
  // fewer to share them, and a copy of each picture fewer. With more, the
  // two jobs go on side by side.
  const bool few_cores = cores <= 2;
  encoder_ = make_encoder_({width_, height_, palette_for(m, phosphor_), few_cores && converter_->workers() > 0});
  // The screen was dark until the mode was set.
  encoder_->picture(0, fitted_.data(), std::nullopt);
}

std::vector<uint8_t> Sampler::fitted(const pc::Machine::Frame& frame) {
  const std::size_t size = fitted_.size();
  std::vector<uint8_t> out = buffers_.take(size);
  if (frame.width == width_ && frame.height == height_ && !hercules_) {
    append(out, frame.pixels.data(), size);
    return out;
  }
  out.resize(size);
  for (int y = 0; y < height_; ++y) {
    uint8_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = 0; x < width_; ++x) {
      const uint8_t v = x < frame.width && y < frame.height
                            ? frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                                           static_cast<std::size_t>(x)]
                            : 0;
      dst[x] = hercules_ ? (v ? 1 : 0) : v;
    }
  }
  return out;
}

void Sampler::whole(uint64_t t_ns, const pc::Machine::Frame& frame) {
  sent_layout_.reset();
  converter_->push({Job::Kind::kWhole, t_ns, fitted(frame)});
}

bool Sampler::from_memory(pc::Machine& m, uint64_t t_ns) {
  const int w = width_, h = height_;
  const auto units = static_cast<std::size_t>(w / 8);  // per line
  const std::size_t unit = hercules_ ? 1 : 4;          // bytes per unit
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
  // Room for all of it and a header a line, the most a layout new to the
  // converter needs; later runs need much less.
  std::vector<uint8_t> spans = buffers_.take(static_cast<std::size_t>(h) * (line + sizeof(SpanHeader)) + 16);
  auto send = [&](std::size_t at, const uint8_t* from, std::size_t n) {
    const SpanHeader header{static_cast<uint32_t>(at), static_cast<uint32_t>(n)};
    append(spans, &header, sizeof header);
    append(spans, from, n);
  };
  for (int y = 0; y < h; ++y) {
    if (!fresh && !written.any(line_at(y), line_at(y) + units)) continue;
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
  if (spans.empty()) {  // nothing shown changed
    buffers_.give(std::move(spans));
    return true;
  }
  const SpanHeader end{0, 0};
  append(spans, &end, sizeof end);
  converter_->push({Job::Kind::kSpans, t_ns, std::move(spans)});
  return true;
}

void Sampler::convert(Job& job) {
  if (job.kind == Job::Kind::kWhole) {
    std::memcpy(fitted_.data(), job.data.data(), fitted_.size());
    encoder_->picture(job.t_ns, fitted_.data(), std::nullopt);
  } else if (std::optional<Area> area = apply(job.data)) {
    encoder_->picture(job.t_ns, fitted_.data(), area);
  }
  buffers_.give(std::move(job.data));
}

std::optional<Area> Sampler::apply(const std::vector<uint8_t>& spans) {
  const auto units = static_cast<std::size_t>(width_ / 8);
  const std::size_t unit = hercules_ ? 1 : 4;
  const std::size_t line = units * unit;
  int first = height_, last = 0;
  std::size_t left = units, right = 0;  // the units that changed, [left, right)
  for (std::size_t at = 0;;) {
    SpanHeader header;
    std::memcpy(&header, spans.data() + at, sizeof header);
    if (header.length == 0) break;
    const uint8_t* src = spans.data() + at + sizeof header;
    at += sizeof header + header.length;
    const int y = static_cast<int>(header.at / line);
    const std::size_t from = header.at % line / unit, to = from + header.length / unit;
    uint8_t* row = fitted_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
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
  return Area{static_cast<int>(8 * left), first, static_cast<int>(8 * right), last};
}

void Sampler::start(pc::Machine& m) {
  origin_ns_ = m.now_ns();
  next_ns_ = origin_ns_ + kSampleNs;
  last_ns_ = origin_ns_;
  checked_ns_ = origin_ns_;
  m.take_frame_dirty(reader_);
  const pc::Machine::Frame frame = m.visible_frame();
  if (!encoder_) begin(m, frame);
  whole(0, frame);
}

void Sampler::sample(pc::Machine& m, bool now) {
  const uint64_t t = m.now_ns();
  uint64_t stamp = t;
  if (t < next_ns_) {
    if (!now) return;
    // Shown from the latest sample on: a frame shorter than the interval
    // would not be shown as written.
    stamp = last_ns_;
  }
  if (settle_ns_ && t < settle_ns_ && !now) return;
  const bool settled = settle_ns_ != 0;
  settle_ns_ = 0;
  // A change that a look a millisecond after the last one finds began within
  // that millisecond and may still be being drawn: it is taken a
  // millisecond later. One found longer after the last look was whole.
  const bool later_look = !now && !settled && checked_ns_ >= next_ns_ && t - checked_ns_ < 2 * kRecheckNs;
  if (t >= next_ns_) checked_ns_ = t;
  if (!m.take_frame_dirty(reader_) && !settled) return;
  if (later_look) {
    settle_ns_ = t + kRecheckNs;
    return;
  }
  if (!encoder_ && !m.shows_graphics()) return;
  if (stamp == t) {
    last_ns_ = t;
    next_ns_ = t + kSampleNs;
  }
  if (!encoder_) {
    const pc::Machine::Frame frame = m.visible_frame();
    begin(m, frame);
    return whole(stamp - origin_ns_, frame);
  }
  if (!from_memory(m, stamp - origin_ns_)) whole(stamp - origin_ns_, m.visible_frame());
}

std::vector<uint8_t> Sampler::finish(pc::Machine& m) {
  std::vector<uint8_t> file;
  finish(m, [&](std::span<const uint8_t> piece) { file.insert(file.end(), piece.begin(), piece.end()); });
  return file;
}

void Sampler::finish(pc::Machine& m, const ByteSink& out) {
  const uint64_t t = m.now_ns();
  const pc::Machine::Frame frame = m.visible_frame();
  if (!encoder_) begin(m, frame);
  converter_->drain();
  converter_->close();
  encoder_->finish(t - origin_ns_, fitted(frame).data(), out);
}

}  // namespace recorder
