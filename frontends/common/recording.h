// Recordings as a run's outputs: a sampler (sampler.h) with the encoder of
// a kind of recording, its file written complete or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/common/encoder.h"
#include "frontends/common/output_file.h"
#include "frontends/common/palette.h"
#include "frontends/common/run.h"
#include "frontends/common/sampler.h"
#include "platform/machine.h"

namespace recorder {

// A GIF recording of one machine's run.
class Recording : public Sampler {
 public:
  explicit Recording(frontend::Rgb phosphor = frontend::kPalette[15],
                     pc::Machine::FrameReader reader = pc::Machine::FrameReader::kRecording,
                     ThreadStarter starter = start_thread);
};

// A recording as one of a run's outputs (--record): the picture sampled at
// every tick, the file written whole when the run has ended. Its temporary
// file is made before the run starts, so that a path that cannot be
// written stops the run before it begins. `what` names it in messages
// ("recording"); `encoder` makes the kind of file.
class RecordingOutput : public frontend::Output {
 public:
  RecordingOutput(std::string path, std::string what, EncoderFactory encoder, frontend::Rgb phosphor);
  // A GIF recording.
  RecordingOutput(std::string path, frontend::Rgb phosphor);
  std::string start(pc::Machine&) override;
  uint64_t next_instant(const pc::Machine&) override { return sampler_.next_instant(); }
  void tick(pc::Machine& m) override { sampler_.sample(m); }
  std::string finish(pc::Machine& m) override;
  // For a front end that takes screenshots: they are frames too.
  Sampler& recording() { return sampler_; }

 private:
  Sampler sampler_;
  frontend::OutputFile file_;
};

// Finishes `sampler`'s recording into `path` (complete or absent): an
// error text naming the file and the reason, empty on success.
std::string save(Sampler& sampler, pc::Machine& m, const std::string& path);

}  // namespace recorder
