#include "frontends/common/video_recording.h"

#include <new>
#include <optional>
#include <span>

namespace video {

// The sampler's encoder: the pictures to the video writer, made when the
// recording begins (the size of the first graphics mode shown).
class VideoRecording::Encoder : public recorder::Encoder {
 public:
  explicit Encoder(std::unique_ptr<VideoWriter> writer) : writer_(std::move(writer)) {}
  void picture(uint64_t t_ns, const uint8_t* pixels, std::optional<recorder::Area>) override {
    writer_->picture(t_ns, std::vector<uint8_t>(pixels, pixels + size_));
  }
  void finish(uint64_t end_ns, const uint8_t* last, const recorder::ByteSink&) override {
    if (last) picture(end_ns, last, std::nullopt);
    ok_ = writer_->finish(end_ns);
  }
  VideoWriter& writer() { return *writer_; }
  void set_size(std::size_t size) { size_ = size; }
  bool ok() const { return ok_; }

 private:
  std::unique_ptr<VideoWriter> writer_;
  std::size_t size_ = 0;
  bool ok_ = false;
};

std::string captions_path(const std::string& video_path) {
  std::size_t dot = video_path.rfind('.');
  std::size_t slash = video_path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return video_path + ".vtt";
  return video_path.substr(0, dot) + ".vtt";
}

namespace {

// An encoder for a writer that could not be made: it takes the pictures
// and writes nothing (the recording reports why at its end).
class Nothing : public recorder::Encoder {
 public:
  void picture(uint64_t, const uint8_t*, std::optional<recorder::Area>) override {}
  void finish(uint64_t, const uint8_t*, const recorder::ByteSink&) override {}
};

}  // namespace

VideoRecording::VideoRecording(Container container, frontend::Rgb phosphor, frontend::OutputFile& file,
                               pc::Machine::FrameReader reader, WriterMaker make)
    : container_(container),
      file_(file),
      sampler_(
          [this, make = std::move(make)](const recorder::EncoderFormat& format) -> std::unique_ptr<recorder::Encoder> {
            Sink sink{[this](std::string_view bytes) { return file_.write(bytes); },
                      [this](long long offset) { return file_.seek(offset); }, file_.is_stream()};
            auto writer = make({container_, std::move(sink), format.width, format.height, format.palette}, &error_);
            if (writer) error_ = writer->start();
            if (!error_.empty()) return std::make_unique<Nothing>();
            auto encoder = std::make_unique<Encoder>(std::move(writer));
            encoder->set_size(static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.height));
            encoder_ = encoder.get();
            return encoder;
          },
          phosphor, reader) {}

VideoRecording::~VideoRecording() = default;

void VideoRecording::start(pc::Machine& m) {
  origin_ns_ = m.now_ns();
  // The sound before now is not the recording's: every sample before the
  // one that now falls in is rendered and dropped. The synth stays
  // kRampSamples behind the time it is given, so it is given the start of
  // the sample that many after (a time rounded up to the nanosecond, as a
  // sample rarely starts on a whole one).
  std::vector<int16_t> before;
  synth_.render_until(sound::time_of_sample(sound::sample_at(origin_ns_) + sound::kRampSamples), m.sound_events(),
                      before);
  sampler_.start(m);
  captions_.screen(0, frontend::visible_text(m));
}

void VideoRecording::pass_on(pc::Machine& m, uint64_t t_ns) {
  if (!encoder_) return;
  std::vector<int16_t> samples;
  synth_.render_until(t_ns, m.sound_events(), samples);
  encoder_->writer().sound(std::move(samples));
  for (captions::Cue& piece : captions_.take_pieces(t_ns - origin_ns_, kSubtitlePieceNs))
    encoder_->writer().subtitle(std::move(piece));
}

void VideoRecording::sample(pc::Machine& m) {
  const uint64_t before = sampler_.latest_sample_ns();
  sampler_.sample(m);
  const uint64_t t = m.now_ns();
  if (sampler_.latest_sample_ns() != before && encoder_) captions_.screen(t - origin_ns_, frontend::visible_text(m));
  pass_on(m, t);
}

std::string VideoRecording::finish(pc::Machine& m, const std::string& captions_file) {
  const uint64_t t = m.now_ns();
  bool ok = false;
  try {
    if (encoder_) {
      captions_.screen(t - origin_ns_, frontend::visible_text(m));
      captions_.finish(t - origin_ns_);
      pass_on(m, t);
      std::vector<int16_t> samples;
      sound::render_to_end(synth_, m.sound_events(), t, samples);
      encoder_->writer().sound(std::move(samples));
    }
    sampler_.finish(m, [](std::span<const uint8_t>) {});
    if (encoder_) {
      ok = encoder_->ok();
      if (!ok && error_.empty()) error_ = encoder_->writer().error();
    }
  } catch (const std::bad_alloc&) {
    error_ = "out of memory";
  }
  if (!ok && file_.ok()) {
    file_.discard();
    return "cannot write recording " + file_.path() + ": " + (error_.empty() ? "the encoder failed" : error_);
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
