// Video files of a run, written with FFmpeg's libraries: pictures stamped
// with virtual time (a variable frame rate, so each frame shows exactly as
// long as the machine showed it), the speaker's samples and the captions as
// a subtitle track.
//
// Two containers, by the file's name:
//   .mp4  H.264 (x264) and AAC, for posting: the picture scaled by kMp4Scale
//         with nearest neighbours, so that every pixel of the machine is a
//         whole block of the 4:2:0 chroma and keeps its colour, at a
//         quantiser near lossless that every player decodes; mov_text
//         subtitles.
//   .mkv  FFV1 and FLAC, for archives: every pixel (as RGB) and sample
//         exactly the machine's, at its own resolution; WebVTT subtitles.
// Both store the display shape: a 4:3 picture whatever the mode's
// resolution (EGA's 640 x 350 and Hercules' 720 x 348 are shown stretched,
// as their monitors showed them).
//
// The encoding runs on a thread of the writer's own, behind a queue of a
// few pictures: a caller that gets ahead waits, so memory stays bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/captions.h"
#include "frontends/common/output_file.h"
#include "frontends/common/palette.h"

namespace video {

enum class Container : uint8_t { kMp4, kMkv };
// The container a recording's path asks for (".mp4", ".mkv", in any case).
std::optional<Container> container_for(std::string_view path);

inline constexpr int kMp4Scale = 2;
// The x264 quantiser: 0 would be lossless, but only decoders of the
// High 4:4:4 profile (few phones and browsers) play that.
inline constexpr int kMp4Quantiser = 4;
// Pictures waiting for the encoder at most.
inline constexpr std::size_t kQueuedPictures = 8;

class VideoWriter {
 public:
  // A file of `width` x `height` pictures whose pixels index `palette`,
  // written to `file` (opened). Nothing is written before start().
  VideoWriter(Container container, frontend::OutputFile& file, int width, int height,
              std::vector<frontend::Rgb> palette);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Sets up the encoders and writes the file's header: an error text, empty
  // on success.
  std::string start();
  // The picture from virtual time `t_ns` on (times go forward; a picture at
  // the same millisecond as the one before replaces it).
  void picture(uint64_t t_ns, std::vector<uint8_t> pixels);
  // The next samples of the sound (mono, sound::kSampleRate, from time 0).
  void sound(std::vector<int16_t> samples);
  // A subtitle (in time order, none overlapping).
  void subtitle(captions::Cue cue);
  // Shows the last picture until `end_ns`, drains the encoders and writes
  // the file's index. False when anything failed (the file keeps the
  // reason, or `error()` has it).
  bool finish(uint64_t end_ns);
  const std::string& error() const;

  struct Encoder;

 private:
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace video
