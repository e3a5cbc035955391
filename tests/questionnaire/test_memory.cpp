// The program's memory: a whole headless session stays small, as the
// program it models had to (a DOS program of the time lived in 640 KiB; the
// model, its fonts and the host's libraries are allowed 12 MiB of resident
// memory at the peak).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs the binary with the arguments, its output to /dev/null, and returns
// (exit status, peak resident set size in KiB).
std::pair<int, long> run_measured(std::vector<std::string> args) {
  args.insert(args.begin(), OSSENDRA_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, OSSENDRA_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {-1, 0};
  int raw = 0;
  rusage usage{};
  if (wait4(pid, &raw, 0, &usage) != pid) return {-1, 0};
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, usage.ru_maxrss};
}

TEST(Memory, WholeHeadlessSessionPeaksUnderTwelveMiB) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory is not the program's";
  auto [status, kib] = run_measured(
      {"--headless", "--keys=" + std::string(OSSENDRA_SOURCE_DIR) + "/tests/scripts/two-sessions-quit.keys"});
  ASSERT_EQ(status, 1) << "the script ends with Alt-X";
  EXPECT_GT(kib, 0);
  EXPECT_LT(kib, 12 * 1024) << "peak resident set size " << kib << " KiB";
}

}  // namespace
