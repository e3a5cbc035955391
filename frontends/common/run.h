// Running the program on a machine under a host, in-process.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "hangul/transcript.h"
#include "platform/machine.h"

namespace frontend {

// Thrown by a host to end the run with a status and a message for standard
// error (a key script that ran out, a window that was closed).
struct HostStop {
  int status;
  std::string message;
};

// Installs the machine and the host, runs the program to its exit and
// returns the status; a host's message is left in `message`.
int run_program(pc::Machine& machine, pc::Host& host, std::string* message);

// A transcript written line by line to a file, flushed as it goes.
class FileTranscript : public TranscriptSink {
 public:
  // Opens (truncates) the file; nothing, after a message on standard error,
  // when it cannot be written.
  static std::unique_ptr<FileTranscript> open(const std::string& path);
  void line(std::string_view text) override {
    out_ << text << '\n';
    out_.flush();
  }

 private:
  std::ofstream out_;
};

}  // namespace frontend
