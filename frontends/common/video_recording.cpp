#include "frontends/common/video_recording.h"

#include <algorithm>
#include <new>

#include "frontends/common/recorder.h"

namespace video {

std::string captions_path(const std::string& video_path) {
  std::size_t dot = video_path.rfind('.');
  std::size_t slash = video_path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return video_path + ".vtt";
  return video_path.substr(0, dot) + ".vtt";
}

VideoRecording::VideoRecording(Container container, frontend::Rgb phosphor, frontend::OutputFile& file,
                               pc::Machine::FrameReader reader)
    : container_(container), phosphor_(phosphor), reader_(reader), file_(file) {}

VideoRecording::~VideoRecording() = default;

void VideoRecording::start(pc::Machine& m) {
  origin_ns_ = m.now_ns();
  next_ns_ = checked_ns_ = origin_ns_;
  // The sound before now is not the recording's.
  std::vector<int16_t> before;
  synth_.render_until(origin_ns_ + sound::ToneSynth::kLookaheadNs, m.sound_events(), before);
  m.take_frame_dirty(reader_);
  started_ = true;
  take(m, origin_ns_, m.visible_frame());
}

uint64_t VideoRecording::next_instant() const { return std::max(next_ns_, checked_ns_ + recorder::kRecheckNs); }

std::vector<uint8_t> VideoRecording::fitted(const pc::Machine::Frame& frame) const {
  std::vector<uint8_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  if (frame.width == 0 || frame.pixels.empty()) return out;
  int w = std::min(width_, frame.width), h = std::min(height_, frame.height);
  for (int y = 0; y < h; ++y)
    std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width, w,
                out.begin() + static_cast<std::ptrdiff_t>(y) * width_);
  return out;
}

bool VideoRecording::open_writer(std::vector<frontend::Rgb> palette) {
  Sink sink{[this](std::string_view bytes) { return file_.write(bytes); },
            [this](long long offset) { return file_.seek(offset); }, file_.is_stream()};
  writer_ = make_writer({container_, std::move(sink), width_, height_, std::move(palette)}, &error_);
  if (writer_) error_ = writer_->start();
  if (error_.empty()) return true;
  writer_.reset();
  return false;
}

void VideoRecording::take(pc::Machine& m, uint64_t t_ns, const pc::Machine::Frame& frame) {
  if (!error_.empty()) return;
  bool graphics = m.shows_graphics();
  uint64_t t = t_ns - origin_ns_;
  if (!writer_) {
    if (!graphics) return;  // the recording's size is the first graphics mode's
    width_ = frame.width;
    height_ = frame.height;
    std::vector<frontend::Rgb> palette(frontend::kPalette.begin(), frontend::kPalette.end());
    if (m.profile().adapter == pc::Adapter::kHercules) {
      std::fill(palette.begin(), palette.end(), frontend::Rgb{0, 0, 0});
      palette[15] = phosphor_;
    }
    if (!open_writer(std::move(palette))) return;
    // Dark until the first picture, which may come after the run's start.
    if (t > 0) writer_->picture(0, std::vector<uint8_t>(static_cast<std::size_t>(width_) * height_, 0));
  }
  writer_->picture(t, graphics ? fitted(frame) : fitted({}));
  captions_.screen(t, graphics ? frontend::visible_text(frame) : std::string());
}

void VideoRecording::sample(pc::Machine& m) {
  if (!started_) {
    started_ = true;
    origin_ns_ = 0;
  }
  uint64_t t = m.now_ns();
  if (t < next_ns_) return;
  checked_ns_ = t;
  if (m.take_frame_dirty(reader_)) {
    next_ns_ = t + recorder::kSampleNs;
    take(m, t, m.visible_frame());
  }
  if (!writer_ || !error_.empty()) return;
  std::vector<int16_t> samples;
  synth_.render_until(t, m.sound_events(), samples);
  writer_->sound(std::move(samples));
  for (captions::Cue& piece : captions_.take_pieces(t - origin_ns_, kSubtitlePieceNs))
    writer_->subtitle(std::move(piece));
}

std::string VideoRecording::finish(pc::Machine& m, const std::string& captions_file) {
  uint64_t t = m.now_ns();
  try {
    if (!started_) origin_ns_ = 0;
    started_ = true;
    take(m, t, m.visible_frame());
    if (!writer_ && error_.empty()) {
      // Nothing in graphics was ever shown: a dark picture of the
      // program's own mode.
      pc::Machine::Frame dark;
      dark.width = 640;
      dark.height = 480;
      width_ = dark.width;
      height_ = dark.height;
      if (open_writer({frontend::kPalette.begin(), frontend::kPalette.end()})) writer_->picture(0, fitted({}));
    }
    uint64_t end = t - origin_ns_;
    if (error_.empty() && writer_) {
      std::vector<int16_t> samples;
      sound::render_rest(synth_, m.sound_events(), t, samples);
      writer_->sound(std::move(samples));
      captions_.finish(end);
      for (captions::Cue& piece : captions_.take_pieces(end, kSubtitlePieceNs)) writer_->subtitle(std::move(piece));
      if (!writer_->finish(end) && error_.empty()) error_ = writer_->error();
    }
  } catch (const std::bad_alloc&) {
    error_ = "out of memory";
  }
  writer_.reset();
  if (!error_.empty() && file_.ok()) {
    file_.discard();
    return "cannot write recording " + file_.path() + ": " + error_;
  }
  if (!file_.commit()) return file_.error();
  return frontend::write_whole_file(
      captions_file, "captions", [&](frontend::OutputFile& f) { return f.write(captions::webvtt(captions_.cues())); });
}

VideoOutput::VideoOutput(std::string path, Container container, frontend::Rgb phosphor)
    : frontend::Output("recording", path), file_(path, "recording"), recording_(container, phosphor, file_) {}

std::string VideoOutput::start(pc::Machine&) { return file_.open() ? std::string() : file_.error(); }

std::string VideoOutput::finish(pc::Machine& m) { return recording_.finish(m, captions_path(path())); }

}  // namespace video
