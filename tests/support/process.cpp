/*
 * Runs the program under test in a forked child and returns how it ended, its peak memory and what
 * it wrote. The child arranges its own streams, signals and limits between fork and exec, so the
 * test process keeps its own settings. Output is collected in temporary files, which cannot fill
 * up and block the child as an undrained pipe would, and they are read back only after the wait.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

std::string slurp_and_remove(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::remove(path.c_str());
  return text;
}

// Makes every later attempt of this process (and what it executes) to start
// a thread fail with EAGAIN, the error a limit on processes gives. A thread
// is a clone with CLONE_THREAD; clone3 passes its flags in memory a filter
// cannot read, so it is refused with ENOSYS, and the C library then falls
// back to clone.
bool refuse_threads() {
  constexpr auto kNr = static_cast<uint32_t>(offsetof(seccomp_data, nr));
  constexpr auto kFlags = static_cast<uint32_t>(offsetof(seccomp_data, args));  // the low half of clone's flags
  // Jump operands count the instructions to skip when the test is true and when it is false, so
  // adding a line means recounting them. A clone without CLONE_THREAD, as a plain fork makes,
  // skips one at the flag test and reaches ALLOW; an unrelated call skips three at the SYS_clone
  // test and lands there too.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kNr),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlags),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  // Without no_new_privs the kernel refuses a filter from an unprivileged process, so that call
  // comes first.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

ProcessResult run_ossendra(const std::vector<std::string>& args, const ProcessOptions& o) {
  char out_name[] = "/tmp/ossendra-test-out-XXXXXX";
  char err_name[] = "/tmp/ossendra-test-err-XXXXXX";
  int out_fd = ::mkstemp(out_name);
  int err_fd = ::mkstemp(err_name);
  int pipe_write = -1;
  if (o.stdout_mode == ProcessOptions::Stdout::kBrokenPipe) {
    int p[2];
    if (::pipe(p) != 0) return {};
    ::close(p[0]);  // nobody will ever read it
    pipe_write = p[1];
  }
  std::vector<std::string> argv_strings = {OSSENDRA_BINARY};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argv_strings, which must not change from here until execv.
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    switch (o.stdout_mode) {
      case ProcessOptions::Stdout::kCaptured:
        if (!o.stdout_path.empty()) {
          int fd = ::open(o.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          // Setup failures surface as exit statuses: 125 for the thread filter, 126 for the output
          // file or directory, 127 for exec. _exit keeps the child from flushing stdio buffers
          // copied from the test.
          if (fd < 0) ::_exit(126);
          ::dup2(fd, 1);
        } else {
          ::dup2(out_fd, 1);
        }
        break;
      case ProcessOptions::Stdout::kClosed: ::close(1); break;
      case ProcessOptions::Stdout::kBrokenPipe: ::dup2(pipe_write, 1); break;
    }
    ::dup2(err_fd, 2);
    for (int s : o.ignored_signals) std::signal(s, SIG_IGN);  // stays ignored across exec
    if (o.file_size_limit > 0) {
      rlimit limit{static_cast<rlim_t>(o.file_size_limit), static_cast<rlim_t>(o.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (o.address_space_limit > 0) {
      rlimit limit{static_cast<rlim_t>(o.address_space_limit), static_cast<rlim_t>(o.address_space_limit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (o.threads_refused && !refuse_threads()) ::_exit(125);
    // Coming after the open above, this leaves a relative stdout_path resolved against the test's
    // directory.
    if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pipe_write >= 0) ::close(pipe_write);
  ::close(out_fd);
  ::close(err_fd);
  // The child is not yet reaped, so its pid cannot be reused during the callback even if it has
  // already ended.
  if (pid > 0 && o.while_running) o.while_running(pid);
  int raw = 0;
  ProcessResult r;
  rusage usage{};
  if (pid > 0 && ::wait4(pid, &raw, 0, &usage) == pid) {
    r.peak_kb = usage.ru_maxrss;
    // An exit with 3 gives status 3 and signal 0; death by SIGKILL leaves status -1 and sets
    // signal 9.
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
  }
  r.out = slurp_and_remove(out_name);
  r.err = slurp_and_remove(err_name);
  return r;
}

}  // namespace testing_support
