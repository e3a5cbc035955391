// A run recorded as a video (--record=FILE.mp4 or .mkv, and the window's
// record key): the machine's picture sampled as the GIF recording samples
// it (at most every recorder::kSampleNs, when it changed), the speaker's
// samples as --audio-out renders them, and the screen's text as captions,
// both inside the file and beside it (FILE.vtt).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frontends/common/captions.h"
#include "frontends/common/output_file.h"
#include "frontends/common/palette.h"
#include "frontends/common/run.h"
#include "frontends/common/sound.h"
#include "frontends/common/video_writer.h"
#include "platform/machine.h"

namespace video {

// The longest subtitle piece written into a video before its span is over.
inline constexpr uint64_t kSubtitlePieceNs = 1'000'000'000;

// "FILE.vtt" beside "FILE.mp4".
std::string captions_path(const std::string& video_path);

class VideoRecording {
 public:
  // Into `file`, which must be open before the first sample.
  VideoRecording(Container container, frontend::Rgb phosphor, frontend::OutputFile& file,
                 pc::Machine::FrameReader reader = pc::Machine::FrameReader::kRecording);
  ~VideoRecording();
  VideoRecording(const VideoRecording&) = delete;
  VideoRecording& operator=(const VideoRecording&) = delete;

  // Starts in the middle of a run: time 0 is now. Without it the recording
  // starts with the run.
  void start(pc::Machine& m);
  // At the machine's instants: the picture when it changed and is due, the
  // sound up to now, the captions' pieces that are over.
  void sample(pc::Machine& m);
  uint64_t next_instant() const;
  // Ends the recording now: the video file committed (or discarded, on a
  // failure) and the captions written to `captions_file`. An error text
  // naming the file and the reason, empty on success.
  std::string finish(pc::Machine& m, const std::string& captions_file);

 private:
  // The picture as recorded: black in a text mode, cut or padded to the
  // recording's size.
  std::vector<uint8_t> fitted(const pc::Machine::Frame& frame) const;
  void take(pc::Machine& m, uint64_t t_ns, const pc::Machine::Frame& frame);
  // Makes and starts the writer, of the recording's size; false (the
  // reason in error_) when it cannot.
  bool open_writer(std::vector<frontend::Rgb> palette);

  Container container_;
  frontend::Rgb phosphor_;
  pc::Machine::FrameReader reader_;
  uint64_t origin_ns_ = 0;
  uint64_t next_ns_ = 0, checked_ns_ = 0;
  int width_ = 0, height_ = 0;
  frontend::OutputFile& file_;
  std::unique_ptr<VideoWriter> writer_;  // from the first graphics picture on
  std::string error_;
  sound::ToneSynth synth_;
  captions::Captions captions_;
  bool started_ = false;
};

// The recording as one of a run's outputs.
class VideoOutput : public frontend::Output {
 public:
  VideoOutput(std::string path, Container container, frontend::Rgb phosphor);
  std::string start(pc::Machine&) override;
  uint64_t next_instant(const pc::Machine&) override { return recording_.next_instant(); }
  void tick(pc::Machine& m) override { recording_.sample(m); }
  std::string finish(pc::Machine& m) override;

 private:
  frontend::OutputFile file_;
  VideoRecording recording_;
};

}  // namespace video
