#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    switch (o.stdout_mode) {
      case ProcessOptions::Stdout::kCaptured: ::dup2(out_fd, 1); break;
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
    if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pipe_write >= 0) ::close(pipe_write);
  ::close(out_fd);
  ::close(err_fd);
  if (pid > 0 && o.while_running) o.while_running(pid);
  int raw = 0;
  ProcessResult r;
  if (pid > 0 && ::waitpid(pid, &raw, 0) == pid) {
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
  }
  r.out = slurp_and_remove(out_name);
  r.err = slurp_and_remove(err_name);
  return r;
}

}  // namespace testing_support
