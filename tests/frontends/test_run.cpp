// The shared run and end of a run, in-process, with small test programs in
// place of the questionnaire: how each way of ending maps to a status and
// messages, that every output is finished however the run ended, and the
// complete-or-absent output file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <system_error>

#include "frontends/common/output_file.h"
#include "frontends/common/png_io.h"
#include "frontends/common/run.h"
#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "platform/dos.h"
#include "tests/support/fixture.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;

// What the test programs saw (they are plain functions, as a program's entry is).
struct ProgramLog {
  bool ran = false;
  bool past_signal = false;
  bool reached_end = false;
};
ProgramLog g_log;

[[noreturn]] void greets_and_exits_5() {
  g_log.ran = true;
  INIT_MODE(0);
  HE_OUTS(1, 1, 15, "hello");
  pc::dos::delay(5);
  pc::dos::printf("bye");
  pc::dos::exit(5);
}
void returns() { g_log.ran = true; }
void runs_out_of_memory() {
  g_log.ran = true;
  INIT_MODE(0);
  throw std::bad_alloc();
}
// What std::thread throws when the system starts no thread at all.
void cannot_start_a_thread() {
  g_log.ran = true;
  INIT_MODE(0);
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}
void host_gives_up() { throw frontend::HostStop{3, "key script ended"}; }
void is_interrupted() {
  INIT_MODE(0);
  // The handler only notes it; the run looks for a signal at least every
  // 10 ms of virtual time and ends there.
  std::raise(SIGTERM);
  pc::dos::delay(20);
  g_log.past_signal = true;  // never reached
}

// Sounds for a virtual minute, a tone a second.
void sounds_a_minute() {
  g_log.ran = true;
  for (int k = 0; k < 60; ++k) {
    pc::dos::sound(440);
    pc::dos::delay(500);
    pc::dos::nosound();
    pc::dos::delay(500);
  }
  g_log.reached_end = true;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An output that fails where it is told to and counts the ticks it saw.
class ProbeOutput : public frontend::Output {
 public:
  ProbeOutput(std::string start_error, std::string finish_error)
      : Output("probe", "probe"), start_error_(std::move(start_error)), finish_error_(std::move(finish_error)) {}
  std::string start(pc::Machine&) override { return start_error_; }
  // Every millisecond of virtual time.
  uint64_t next_instant(const pc::Machine&) override { return next_ns_; }
  void tick(pc::Machine& m) override {
    ++ticks;
    next_ns_ = m.now_ns() + 1'000'000;
  }
  std::string finish(pc::Machine&) override {
    finished = true;
    return finish_error_;
  }
  int ticks = 0;
  bool finished = false;

 private:
  std::string start_error_, finish_error_;
  uint64_t next_ns_ = 0;
};

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::fresh_test_directory("run");
    g_log = {};
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs `program` with the three usual outputs and a probe after them.
  frontend::Ending run(frontend::Program program, std::string probe_start = {}, std::string probe_finish = {}) {
    frontend::Outputs outputs =
        frontend::outputs_for({path("end.png"), path("t.txt"), path("end.wav"), path("run.gif")});
    auto probe = std::make_unique<ProbeOutput>(probe_start, probe_finish);
    probe_ = probe.get();
    outputs.push_back(std::move(probe));
    pc::Machine machine;
    frontend::forget_signals();  // each run here starts with no signal noted
    end_ = frontend::run(machine, host_, program, outputs);
    finished_ = probe_->finished;
    ticks_ = probe_->ticks;
    return end_;
  }
  bool all_outputs_written() const {
    return png_io::read(path("end.png")).has_value() && slurp(path("end.wav")).substr(0, 4) == "RIFF" &&
           fs::exists(path("t.txt")) && slurp(path("run.gif")).substr(0, 6) == "GIF89a";
  }

  fs::path dir_;
  testing_support::TestHost host_;
  ProbeOutput* probe_ = nullptr;
  frontend::Ending end_;
  bool finished_ = false;
  int ticks_ = 0;
};

TEST_F(Run, EachWayOfEndingGivesItsStatusAndMessages) {
  struct Case {
    const char* name;
    frontend::Program program;
    int status;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"exit", greets_and_exits_5, 5, {}},
      {"return", returns, 0, {}},
      {"host", host_gives_up, 3, {"ossendra: key script ended"}},
      {"memory", runs_out_of_memory, 2, {"ossendra: out of memory"}},
      {"no thread", cannot_start_a_thread, 2, {"ossendra: cannot run: Resource temporarily unavailable"}},
      {"signal", is_interrupted, 1, {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    frontend::Ending end = run(c.program);
    EXPECT_EQ(end.status, c.status) << c.name;
    EXPECT_EQ(end.messages, c.messages) << c.name;
    EXPECT_TRUE(finished_) << c.name << ": every output is finished however the run ended";
    EXPECT_TRUE(all_outputs_written()) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4) << c.name << ": nothing else";
    EXPECT_EQ(frontend::interrupted(), c.program == is_interrupted) << c.name;
  }
  EXPECT_FALSE(g_log.past_signal) << "the signal ended the run at the next tick";
}

TEST_F(Run, TheProgramIsAParameterAndItsOutputsAreItsOwn) {
  frontend::Ending end = run(greets_and_exits_5);
  EXPECT_TRUE(g_log.ran);
  EXPECT_EQ(host_.out, "bye");
  EXPECT_EQ(slurp(path("t.txt")), "HE_OUTS 1 1 15 hello\n");
  EXPECT_GT(ticks_, 0) << "outputs see the run's ticks";
  auto shot = png_io::read(path("end.png"));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 640);
}

TEST_F(Run, AnOutputThatFailsAtTheEndIsOneMessageAndStatusTwo) {
  frontend::Ending end = run(greets_and_exits_5, "", "cannot write probe x: No space left on device");
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.messages, std::vector<std::string>{"ossendra: cannot write probe x: No space left on device"});
  EXPECT_TRUE(all_outputs_written()) << "the others are still written";
}

TEST_F(Run, AnOutputThatCannotStartStopsTheRunBeforeItBegins) {
  frontend::Ending end = run(greets_and_exits_5, "cannot write probe x: Permission denied");
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.messages, std::vector<std::string>{"ossendra: cannot write probe x: Permission denied"});
  EXPECT_FALSE(g_log.ran);
  EXPECT_FALSE(finished_);
  // The transcript, started before the probe, left nothing behind.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// What every front end checks before it starts: the adapter it is asked
// for (the web page takes it from its address, unchecked), then two files
// that would be one. A usage error is status 2 and one message.
TEST_F(Run, UsageErrorsComeBeforeTheRun) {
  struct Case {
    const char* adapter;
    bool clash;
    std::string message;  // empty: the profile is given
  };
  const std::string list = pc::profile_names();
  const Case cases[] = {
      {"ega", false, ""},
      {"cga", false, "ossendra: unknown adapter 'cga' (" + list + ")"},
      {"", false, "ossendra: unknown adapter '' (" + list + ")"},
      {"cga", true, "ossendra: unknown adapter 'cga' (" + list + ")"},  // the adapter first
      {"ega", true, "ossendra: the screenshot would be written over the key script " + path("k.txt") + " (see --help)"},
  };
  for (const auto& c : cases) {
    frontend::Outputs outputs =
        frontend::outputs_for({c.clash ? path("k.txt") : path("end.png"), path("t.txt"), std::nullopt});
    frontend::Ending usage;
    auto profile = frontend::check_usage(c.adapter, outputs, {{"key script", path("k.txt")}}, usage);
    if (c.message.empty()) {
      ASSERT_TRUE(profile) << c.adapter;
      EXPECT_EQ(profile->name, c.adapter);
      EXPECT_EQ(usage.status, 0);
      EXPECT_TRUE(usage.messages.empty());
    } else {
      EXPECT_FALSE(profile) << c.adapter;
      EXPECT_EQ(usage.status, 2) << c.adapter;
      EXPECT_EQ(usage.messages, std::vector<std::string>{c.message}) << c.adapter;
    }
  }
  EXPECT_TRUE(fs::is_empty(dir_)) << "a check touches no file";
}

TEST_F(Run, ARunLongerThanItsWavFileHoldsEndsThere) {
  // A file that holds ten seconds of samples: the run ends soon after them,
  // the file is not written, and the other outputs are.
  std::ofstream(path("end.wav"), std::ios::binary) << "old";
  frontend::Outputs outputs = frontend::outputs_for({path("end.png"), path("t.txt"), std::nullopt});
  outputs.push_back(frontend::sound_output(path("end.wav"), 2 * 10 * sound::kSampleRate));
  pc::Machine machine;
  frontend::forget_signals();
  frontend::Ending end = frontend::run(machine, host_, sounds_a_minute, outputs);
  EXPECT_EQ(end.status, 2);
  EXPECT_EQ(end.messages, (std::vector<std::string>{"ossendra: cannot write sound recording " + path("end.wav") +
                                                    ": the run is longer than a WAV file holds"}));
  EXPECT_TRUE(g_log.ran);
  EXPECT_FALSE(g_log.reached_end) << "the run ended when the file was full";
  EXPECT_LT(machine.now_ns(), 11'000'000'000u);
  EXPECT_EQ(slurp(path("end.wav")), "old");
  EXPECT_TRUE(png_io::read(path("end.png")));
  EXPECT_TRUE(fs::exists(path("t.txt")));
}

TEST_F(Run, AnOutputFileIsCompleteOrAbsent) {
  const std::string old = "old contents\n";
  std::ofstream(path("f.txt")) << old;
  auto others = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "f.txt") names.insert(e.path().filename().string());
    return names;
  };
  {
    frontend::OutputFile f(path("f.txt"), "test file");
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write(std::string(200'000, 'x')));  // past the buffer: on disk already
    EXPECT_EQ(slurp(path("f.txt")), old) << "the old file is untouched while the new one is written";
    EXPECT_EQ(others().size(), 1u) << "a temporary file beside it";
    f.discard();
    EXPECT_TRUE(others().empty());
  }
  {
    frontend::OutputFile f(path("f.txt"), "test file");
    ASSERT_TRUE(f.open());
    f.write("new");
    // Dropped unfinished (an exception, a failure elsewhere): nothing changes.
  }
  EXPECT_EQ(slurp(path("f.txt")), old);
  EXPECT_TRUE(others().empty());
  {
    frontend::OutputFile f(path("f.txt"), "test file");
    ASSERT_TRUE(f.open());
    f.write("new ");
    f.write(std::string(100'000, 'y'));  // larger than the buffer: written after what was buffered
    f.write("contents");
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(f.error(), "");
  }
  EXPECT_EQ(slurp(path("f.txt")), "new " + std::string(100'000, 'y') + "contents");
  EXPECT_TRUE(others().empty());
  // A folder that does not exist: the reason, with the file's name.
  frontend::OutputFile missing(path("no/f.txt"), "test file");
  EXPECT_FALSE(missing.open());
  EXPECT_EQ(missing.error(), "cannot write test file " + path("no/f.txt") + ": No such file or directory");
}

}  // namespace
