// A run recorded as a video (--record=FILE.mp4 or .mkv, and the window's
// record key): the machine's picture sampled as every recording samples it
// (recorder::Sampler) into the video writer, the speaker's samples as
// --audio-out renders them, and the screen's text as captions, both inside
// the file and beside it (FILE.vtt).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontends/common/captions.h"
#include "frontends/common/output_file.h"
#include "frontends/common/palette.h"
#include "frontends/common/run.h"
#include "frontends/common/sampler.h"
#include "frontends/common/sound.h"
#include "frontends/common/video_writer.h"
#include "platform/machine.h"

namespace video {

// The longest subtitle piece written into a video before its span is over.
inline constexpr uint64_t kSubtitlePieceNs = 1'000'000'000;

// "FILE.vtt" beside "FILE.mp4".
std::string captions_path(const std::string& video_path);

// What makes the recording's writer once the first picture's size is known:
// the video module's (make_writer), or another that takes what a recording
// gives it.
using WriterMaker = std::function<std::unique_ptr<VideoWriter>(Setup, std::string*)>;

class VideoRecording {
 public:
  // Into `file`, which must be open before the first sample.
  VideoRecording(Container container, frontend::Rgb phosphor, frontend::OutputFile& file,
                 pc::Machine::FrameReader reader = pc::Machine::FrameReader::kRecording,
                 WriterMaker make = make_writer);
  ~VideoRecording();
  VideoRecording(const VideoRecording&) = delete;
  VideoRecording& operator=(const VideoRecording&) = delete;

  // Starts in the middle of a run: time 0 is now. Without it the recording
  // starts with the run.
  void start(pc::Machine& m);
  // At the machine's instants: the picture when it changed and is due, and
  // with it the screen's text; the sound up to now; the captions' pieces
  // that are over.
  void sample(pc::Machine& m);
  uint64_t next_instant() const { return sampler_.next_instant(); }
  // Ends the recording now: the video file committed (or discarded, on a
  // failure) and the captions written to `captions_file`. An error text
  // naming the file and the reason, empty on success.
  std::string finish(pc::Machine& m, const std::string& captions_file);

  class Encoder;

 private:
  // The sound and the captions up to `t_ns` on the machine's clock to the
  // writer, once there is one.
  void pass_on(pc::Machine& m, uint64_t t_ns);

  Container container_;
  frontend::OutputFile& file_;
  uint64_t origin_ns_ = 0;
  Encoder* encoder_ = nullptr;  // the sampler's, once the recording has begun
  std::string error_;
  sound::ToneSynth synth_;
  captions::Captions captions_;
  recorder::Sampler sampler_;  // last: its threads reach the members above
};

// The recording as one of a run's outputs.
class VideoOutput : public frontend::Output {
 public:
  VideoOutput(std::string path, Container container, frontend::Rgb phosphor);
  std::string start(pc::Machine&) override;
  uint64_t next_instant(const pc::Machine&) override { return recording_.next_instant(); }
  void tick(pc::Machine& m) override { recording_.sample(m); }
  std::string finish(pc::Machine& m) override;
  std::vector<frontend::NamedFile> besides() const override { return {{"captions", captions_path(path())}}; }

 private:
  frontend::OutputFile file_;
  VideoRecording recording_;
};

}  // namespace video
