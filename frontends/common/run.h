// Running a program on a machine under a host, and the end of a run: the
// one path by which every front end starts the program, writes the files a
// run leaves and turns every failure into a message and an exit status.
//
//   frontend::OutputPaths paths;
//   paths.shot_at_end = "end.png";
//   frontend::Outputs outputs = frontend::outputs_for(paths);
//   frontend::Ending end = frontend::run(machine, host, program_main, outputs);
//   return frontend::report(end);  // the messages on standard error; the status
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/common/palette.h"
#include "frontends/common/sound.h"
#include "hangul/text/text.h"
#include "platform/machine.h"
#include "platform/profile.h"

namespace frontend {

// Thrown by a host to end the run with a status and a message for standard
// error (a key script that ran out, a window that was closed).
struct HostStop {
  int status;
  std::string message;
};

// A program's entry; it ends through the DOS process exit (pc::ProcessExit).
using Program = void (*)();

// Installs the machine and the host, runs `program` to its exit and returns
// the status; a host's message is left in `message`. Nothing else: no
// outputs, no signals (tests call this directly).
int run_program(pc::Machine& machine, pc::Host& host, std::string* message, Program program);
// The same with the questionnaire.
int run_program(pc::Machine& machine, pc::Host& host, std::string* message);

// A file by what it is to the run, for messages.
struct NamedFile {
  std::string what, path;  // "key script", "keys.txt"
};

// A file a run writes. Every output is written complete or not at all.
class Output {
 public:
  // `what` names the file in messages ("screenshot").
  Output(std::string what, std::string path) : what_(std::move(what)), path_(std::move(path)) {}
  virtual ~Output() = default;
  const std::string& what() const { return what_; }
  const std::string& path() const { return path_; }

  // Before the program starts. An error text ("cannot write ...") stops the
  // run before it begins.
  virtual std::string start(pc::Machine&) { return {}; }
  // The next instant of virtual time at which the output must see the run
  // (pc::Host::next_instant), and the call at that instant.
  virtual uint64_t next_instant(const pc::Machine&) { return pc::Host::kNoInstant; }
  virtual void tick(pc::Machine&) {}
  // After the program has ended, however it ended: writes the file.
  // Returns an error text naming the file and the reason, empty on success.
  virtual std::string finish(pc::Machine&) = 0;
  // An output that wants the transcript's lines as the program draws.
  virtual TranscriptSink* transcript() { return nullptr; }
  // The files it writes beside its own (a video's captions).
  virtual std::vector<NamedFile> besides() const { return {}; }

 private:
  std::string what_, path_;
};

using Outputs = std::vector<std::unique_ptr<Output>>;

// The text the screen shows during a run, a line per text row (see
// ScreenText), as the transcript of the running run tells it; empty when no
// run is going on. With `frame`, the text on that picture of the machine's
// screen (taken just now), without scanning the picture out again.
std::string visible_text(pc::Machine& m);
std::string visible_text(const pc::Machine::Frame& frame);
// A PNG of the visible screen with its text and the virtual time now
// (png_io::Notes): an error text naming the file and the reason, empty on
// success.
std::string write_screenshot(const std::string& path, pc::Machine& m);

// A PNG of the visible screen as the run left it.
std::unique_ptr<Output> screenshot_output(std::string path);
// One line per text operation that draws, recorded as the program runs.
std::unique_ptr<Output> transcript_output(std::string path);
// Every tone and bell as a WAV file, rendered from the machine's log as the
// run goes (the samples a window plays are the same: sound::ToneSynth). A
// run whose samples would pass `max_data_bytes` ends there with status 2.
std::unique_ptr<Output> sound_output(std::string path, uint64_t max_data_bytes = sound::kMaxWavDataBytes);

// The outputs a front end's command line asks for, in the order they are
// written.
struct OutputPaths {
  std::optional<std::string> shot_at_end;            // --shot-at-end
  std::optional<std::string> transcript;             // --transcript
  std::optional<std::string> audio_out;              // --audio-out
  std::optional<std::string> record = std::nullopt;  // --record
  Rgb phosphor = kPalette[15];                       // a Hercules recording's lit pixels
};
Outputs outputs_for(const OutputPaths& paths);

// A usage error ("the transcript and the screenshot would both be written
// to x") when two outputs would write one file, or an output a file the run
// reads (`inputs`, such as the key script), empty otherwise. Paths are
// compared as the files they name: through symbolic links, and by inode
// where the file exists.
std::string same_file_twice(const Outputs& outputs, const std::vector<NamedFile>& inputs = {});

// How a run ended: the exit status and the lines for standard error, each
// beginning with "ossendra: ".
struct Ending {
  int status = 0;
  std::vector<std::string> messages;
  bool ran = false;  // the program was started (its outputs could all be begun)
};

// The checks a front end makes before it starts anything: that `adapter`
// (--adapter) names a machine, and that no two files of the run are one
// (same_file_twice). Gives the machine's profile; on a usage error nothing,
// and `usage` holds status 2 and the message (for report()).
std::optional<pc::Profile> check_usage(std::string_view adapter, const Outputs& outputs,
                                       const std::vector<NamedFile>& inputs, Ending& usage);

// The whole run: checks and starts the outputs, runs `program` (SIGINT,
// SIGTERM and SIGHUP end it as a closed window does, with status 1; a
// broken standard output does not kill the process), then finishes every
// output. The status is the program's own (or its host's), or 2 when an
// output or the program's standard output could not be written, or the
// outputs are unusable (the program then never starts), or the system
// refused the run what it needs (memory, a thread).
Ending run(pc::Machine& machine, pc::Host& host, Program program, Outputs& outputs);

// Turns SIGINT, SIGTERM and SIGHUP into a noted request to end the run
// (each unless the process was started with it ignored, which it then
// keeps), and ignores SIGPIPE and SIGXFSZ, so that writes fail instead. The
// front ends call it before they read their options and key script, so
// that a signal that early ends the run at its first tick; run() calls it
// too.
void catch_signals();

// Forgets a signal noted so far (for a process that runs more than once).
void forget_signals();

// True once SIGINT, SIGTERM or SIGHUP has come since the process started
// or forget_signals was called
// (a front end that lingers after the run, showing its last screen, ends
// when this turns true).
bool interrupted();

// Writes the messages to standard error and returns the status.
int report(const Ending& ending);

}  // namespace frontend
