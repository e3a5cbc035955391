// Running the ossendra binary as a child process with its standard streams,
// file size limit and surroundings set up as a test needs them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int status = -1;   // exit status; -1 when a signal ended the process
  int signal = 0;    // the signal that ended it, if one did
  long peak_kb = 0;  // its largest resident size, in KiB
  std::string out, err;
};

struct ProcessOptions {
  enum class Stdout { kCaptured, kClosed, kBrokenPipe };
  Stdout stdout_mode = Stdout::kCaptured;
  // Files may not grow past this many bytes (RLIMIT_FSIZE; SIGXFSZ keeps
  // its default action, so that only the program itself can turn a write
  // past it into a failed write); 0: no limit.
  long file_size_limit = 0;
  // Signals the child starts with ignored, as nohup or a shell's background
  // job leaves them.
  std::vector<int> ignored_signals;
  // The process's address space in bytes (RLIMIT_AS); 0: no limit.
  long address_space_limit = 0;
  // The process cannot start threads: creating one fails with EAGAIN, as
  // it does under a container's limit on processes.
  bool threads_refused = false;
  std::string cwd;  // empty: the test's own
  // Standard output goes to this file (created or emptied) in place of
  // being captured; empty: captured.
  std::string stdout_path;
  // Called with the child's pid once it runs, before it is waited for.
  std::function<void(pid_t)> while_running;
};

// Runs OSSENDRA_BINARY with `args`; standard error (and standard output
// unless closed) are captured in full.
ProcessResult run_ossendra(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace testing_support
