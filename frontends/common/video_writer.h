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
// Every failure comes back as a result: nothing is printed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/captions.h"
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

// The file a writer fills: bytes appended, and going back to an offset
// (false for a stream, which cannot).
struct Sink {
  std::function<bool(std::string_view)> write;
  std::function<bool(long long)> seek;
  bool stream = false;
};

class VideoWriter {
 public:
  virtual ~VideoWriter() = default;
  // Sets up the encoders and writes the file's header: an error text, empty
  // on success.
  virtual std::string start() = 0;
  // The picture from virtual time `t_ns` on (times go forward; a picture at
  // the same millisecond as the one before replaces it).
  virtual void picture(uint64_t t_ns, std::vector<uint8_t> pixels) = 0;
  // The next samples of the sound (mono, sound::kSampleRate, from time 0).
  virtual void sound(std::vector<int16_t> samples) = 0;
  // A subtitle (in time order, none overlapping).
  virtual void subtitle(captions::Cue cue) = 0;
  // Shows the last picture until `end_ns`, drains the encoders and writes
  // the file's index. False when anything failed (the sink's own failure,
  // or the reason in error()).
  virtual bool finish(uint64_t end_ns) = 0;
  virtual const std::string& error() const = 0;
};

// What a writer is made for: `width` x `height` pictures whose pixels
// index `palette`, into `sink`.
struct Setup {
  Container container;
  Sink sink;
  int width, height;
  std::vector<frontend::Rgb> palette;
};

// FFmpeg's libraries are large, and a run that records no video should not
// pay for loading them (tens of megabytes of memory at start), so the
// writer lives in a module of its own, ossendra-video.so, loaded the first
// time a video is made: beside the program in a build, in the library
// folder of the installed program. Nothing, with the reason in `error`,
// when it cannot be loaded.
std::unique_ptr<VideoWriter> make_writer(Setup setup, std::string* error);
// The module's one entry (what make_writer looks up).
using MakeWriter = VideoWriter* (*)(Setup* setup);
inline constexpr const char* kModuleEntry = "ossendra_make_video_writer";

}  // namespace video
