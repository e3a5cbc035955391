// The end of a headless run, as a separate process: every output is written
// complete or not at all, a failure to write is one line naming the file and
// the reason with status 2, two outputs may not share a file, signals end the
// run after its outputs, and a closed standard output is a write error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "frontends/common/png_io.h"
#include "tests/support/process.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::run_ossendra;

// Title, three empty fields, two pagers, then Alt-X on the first question.
const std::string kAltX = "--keys-text=x<Enter><Enter><Enter><Space><Space><Alt-X>";
const std::string kFarewell = "Thanks You.....";
const std::string kOld = "the file as it was before the run\n";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class EndOfRun : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::fresh_test_directory("end"); }
  void TearDown() override {
    ::umount2((dir_ / "small").c_str(), MNT_DETACH);  // the small file system, if a test left it mounted
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Every file in the folder, so that a temporary file left behind shows.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  fs::path dir_;
};

// One output option of the command line, and how its messages name it.
struct OutputCase {
  const char* option;
  const char* file;
  const char* what;
};
const OutputCase kOutputs[] = {
    {"--transcript=", "t.txt", "transcript"},
    {"--shot-at-end=", "end.png", "screenshot"},
    {"--audio-out=", "end.wav", "sound recording"},
};

TEST_F(EndOfRun, AWriteThatFailsIsOneLineNamingTheFileAndStatusTwo) {
  struct Case {
    std::string option, target, says;
    bool runs;  // the transcript and the WAV, opened before the run, stop it if they cannot be opened
  };
  std::vector<Case> cases;
  for (const auto& o : kOutputs) {
    bool opened_first = std::string(o.what) == "transcript" || std::string(o.what) == "sound recording";
    cases.push_back(
        {o.option, "/dev/full", std::string("cannot write ") + o.what + " /dev/full: No space left on device", true});
    cases.push_back({o.option, dir_.string(),
                     std::string("cannot write ") + o.what + " " + dir_.string() + ": Is a directory", !opened_first});
  }
  for (const auto& c : cases) {
    ProcessResult r = run_ossendra({"--headless", kAltX, c.option + c.target});
    EXPECT_EQ(r.status, 2) << c.option << c.target;
    EXPECT_EQ(r.err, "ossendra: " + c.says + "\n");
    EXPECT_EQ(r.out, c.runs ? kFarewell : "") << c.option << c.target;
  }
  EXPECT_TRUE(files().empty());
}

// Fills the disk (one way or another) so that every output fails past its
// first few kilobytes; the old file must survive whole.
void expect_old_files_kept(const fs::path& dir, const ProcessOptions& options, const std::string& reason,
                           const std::set<std::string>& others) {
  for (const auto& o : kOutputs) {
    std::string file = (dir / o.file).string();
    std::ofstream(file, std::ios::binary) << kOld;
    ProcessResult r = run_ossendra({"--headless", kAltX, o.option + file}, options);
    EXPECT_EQ(r.status, 2) << o.what;
    EXPECT_EQ(r.err, std::string("ossendra: cannot write ") + o.what + " " + file + ": " + reason + "\n");
    EXPECT_EQ(slurp(file), kOld) << o.what << ": the old file is kept";
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      EXPECT_TRUE(name == o.file || others.count(name)) << "left behind: " << name;
    }
    fs::remove(file);
  }
}

TEST_F(EndOfRun, AFullDiskKeepsTheOldFile) {
  // Past a file size limit a write fails as on a full disk (EFBIG).
  ProcessOptions limited;
  limited.file_size_limit = 256;  // less than the smallest of them, the PNG
  expect_old_files_kept(dir_, limited, "File too large", {});
}

TEST_F(EndOfRun, AFullFilesystemKeepsTheOldFile) {
  // A real full file system: a small tmpfs, where the system lets us mount one.
  fs::path mnt = dir_ / "small";
  fs::create_directories(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  {
    // Leave one block free, for the old file.
    struct statvfs v {};
    ASSERT_EQ(::statvfs(mnt.c_str(), &v), 0);
    std::size_t free_bytes = static_cast<std::size_t>(v.f_bavail - 1) * v.f_frsize;
    std::ofstream(mnt / "filler", std::ios::binary) << std::string(free_bytes, 'x');
  }
  expect_old_files_kept(mnt, {}, "No space left on device", {"filler"});
}

TEST_F(EndOfRun, AnOutputReplacesTheOldFileWhole) {
  // The old files: one read-only for others, one reached through a symbolic link.
  write("end.png", kOld);
  ::chmod(path("end.png").c_str(), 0640);
  write("real.txt", kOld);
  fs::create_symlink(path("real.txt"), path("link.txt"));
  ProcessResult r = run_ossendra({"--headless", kAltX, "--shot-at-end=" + path("end.png"),
                                  "--transcript=" + path("link.txt"), "--audio-out=" + path("new.wav")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  auto img = png_io::read(path("end.png"));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 720);
  struct stat st {};
  ASSERT_EQ(::stat(path("end.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions are kept";
  EXPECT_TRUE(fs::is_symlink(path("link.txt"))) << "the link still links";
  std::string transcript = slurp(path("real.txt"));
  EXPECT_NE(transcript, kOld);
  EXPECT_EQ(transcript.back(), '\n');
  EXPECT_EQ(slurp(path("new.wav")).substr(0, 4), "RIFF");
  EXPECT_EQ(files(), (std::set<std::string>{"end.png", "real.txt", "link.txt", "new.wav"}));
}

// A symbolic link at an output's path stays a link, and the file is
// written where it leads: an existing file is replaced whole, a missing one
// created (through a chain of links, and a relative link from the link's
// own folder); a loop of links is one line and status 2, with nothing
// written.
TEST_F(EndOfRun, AnOutputIsWrittenThroughALinkToItsTarget) {
  struct Link {
    const char* name;
    const char* to;
  };
  struct Case {
    std::vector<Link> links;
    const char* written;  // the file the transcript must be in; nullptr: a loop
    const char* why;
  };
  const Case cases[] = {
      {{{"t.txt", "real.txt"}}, "real.txt", "a dangling relative link"},
      {{{"t.txt", "sub/../real.txt"}}, "real.txt", "a dangling link through a folder"},
      {{{"t.txt", "mid.txt"}, {"mid.txt", "real.txt"}}, "real.txt", "a chain of links, the last dangling"},
      {{{"t.txt", "t.txt"}}, nullptr, "a link to itself"},
      {{{"t.txt", "b.txt"}, {"b.txt", "t.txt"}}, nullptr, "two links to each other"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    for (const auto& l : c.links) fs::create_symlink(l.to, dir_ / l.name);
    ProcessResult r = run_ossendra({"--headless", kAltX, "--transcript=" + path("t.txt")});
    for (const auto& l : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir_ / l.name)) << c.why << ": " << l.name << " is still a link";
      std::error_code ec;
      EXPECT_EQ(fs::read_symlink(dir_ / l.name, ec), l.to) << c.why;
    }
    std::set<std::string> expected = {"sub"};
    for (const auto& l : c.links) expected.insert(l.name);
    if (c.written) {
      EXPECT_EQ(r.status, 1) << c.why;
      EXPECT_EQ(r.err, "") << c.why;
      EXPECT_EQ(slurp(path(c.written)).rfind("HE_OUTS_SIZE_XY 25 22 10 OSSENDRA II\n", 0), 0u) << c.why;
      expected.insert(c.written);
    } else {
      EXPECT_EQ(r.status, 2) << c.why;
      EXPECT_EQ(r.err, "ossendra: cannot write transcript " + path("t.txt") + ": Too many levels of symbolic links\n")
          << c.why;
    }
    EXPECT_EQ(files(), expected) << c.why << ": nothing else, no temporary file";
  }
}

TEST_F(EndOfRun, AnOutputOnStandardOutputHasItAlone) {
  // Standard output is a regular file here. An output written there takes
  // it whole, in place; the program's own text (the farewell) goes to
  // standard error, so that the file is the output and nothing else.
  struct Case {
    std::string option;
    std::string starts, ends;
  };
  const Case cases[] = {
      {"--transcript=/dev/stdout", "HE_OUTS_SIZE_XY 25 22 10 OSSENDRA II\n", "\n"},
      {"--record=/dev/stdout", "GIF89a", ";"},
      {"--record=/proc/self/fd/1", "GIF89a", ";"},
  };
  for (const auto& c : cases) {
    ProcessResult r = run_ossendra({"--headless", kAltX, c.option});
    EXPECT_EQ(r.status, 1) << c.option;
    EXPECT_EQ(r.err, kFarewell) << c.option;
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << c.option;
    EXPECT_TRUE(r.out.ends_with(c.ends)) << c.option;
    EXPECT_EQ(r.out.find(kFarewell), std::string::npos) << c.option;
  }
  // A file that standard output is also sent to is the same file.
  ProcessOptions o;
  o.stdout_path = path("both.txt");
  ProcessResult r = run_ossendra({"--headless", kAltX, "--transcript=" + path("both.txt")}, o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kFarewell);
  EXPECT_EQ(slurp(path("both.txt")).find(kFarewell), std::string::npos);
}

TEST_F(EndOfRun, TwoOutputsOnOneFileAreAUsageError) {
  write("old.txt", kOld);
  fs::create_symlink(path("old.txt"), path("symlink.txt"));
  fs::create_hard_link(path("old.txt"), path("hardlink.txt"));
  struct Case {
    std::string transcript, other;
  };
  const Case cases[] = {
      {path("new.txt"), "--shot-at-end=" + path("new.txt")},
      {path("new.txt"), "--audio-out=" + (dir_ / "." / "new.txt").string()},
      {path("old.txt"), "--shot-at-end=" + path("symlink.txt")},
      {path("old.txt"), "--audio-out=" + path("hardlink.txt")},
  };
  for (const auto& c : cases) {
    ProcessResult r = run_ossendra({"--headless", kAltX, "--transcript=" + c.transcript, c.other});
    EXPECT_EQ(r.status, 2) << c.other;
    EXPECT_NE(r.err.find("would both be written to"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.out, "") << "the program does not start";
  }
  // Nor may an output go over the key script it runs.
  ProcessResult r = run_ossendra({"--headless", "--keys=" + path("old.txt"), "--shot-at-end=" + path("symlink.txt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "ossendra: the screenshot would be written over the key script " + path("symlink.txt") + " (see --help)\n");
  EXPECT_EQ(slurp(path("old.txt")), kOld);
  EXPECT_EQ(files(), (std::set<std::string>{"old.txt", "symlink.txt", "hardlink.txt"}));
}

TEST_F(EndOfRun, AnEmptyOptionValueTakesNoNextArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--adapter=", "vga", "--keys-text="}, "ossendra: --adapter needs a value"},
      {{"--headless", "--transcript=", "--keys-text="}, "ossendra: --transcript needs a value"},
      {{"--headless", "--keys=", kAltX}, "ossendra: --keys needs a value"},
  };
  for (const auto& c : cases) {
    ProcessOptions here;
    here.cwd = dir_.string();  // a value taken for a file name would show here
    ProcessResult r = run_ossendra(c.args, here);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(files().empty());
  // An empty key script is still a key script.
  ProcessResult r = run_ossendra({"--headless", "--keys-text="});
  EXPECT_EQ(r.status, 3);
}

TEST_F(EndOfRun, ASignalEndsTheRunWithStatusOneAfterItsOutputs) {
  // The transcript goes to a small pipe that this test reads: once the run
  // has drawn its first text it is certainly under way, and it cannot end
  // before the pipe is read. A signal the process was started with ignored
  // (nohup, a background job's SIGINT) stays ignored: that run goes on to
  // its farewell.
  struct Case {
    int sig;
    bool started_ignored;
  };
  const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}, {SIGINT, true}};
  for (const auto& c : cases) {
    const std::string name = std::string(strsignal(c.sig)) + (c.started_ignored ? ", started ignored" : "");
    std::string fifo = path("transcript.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_GT(::fcntl(fd, F_SETPIPE_SZ, 4096), 0);
    std::string transcript;
    ProcessOptions o;
    o.cwd = dir_.string();  // the script's own screenshots go here
    if (c.started_ignored) o.ignored_signals = {c.sig};
    o.while_running = [&](pid_t pid) {
      pollfd p{fd, POLLIN, 0};
      bool started = false;
      for (int k = 0; k < 200 && !started; ++k) started = ::poll(&p, 1, 50) > 0 && (p.revents & POLLIN);
      EXPECT_TRUE(started) << "no transcript came";
      ::kill(pid, c.sig);
      ::fcntl(fd, F_SETFL, 0);
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) transcript.append(buf, static_cast<std::size_t>(n));
    };
    ProcessResult r =
        run_ossendra({"--headless", "--keys=" OSSENDRA_SOURCE_DIR "/tests/scripts/full-session.keys",
                      "--transcript=" + fifo, "--shot-at-end=" + path("end.png"), "--audio-out=" + path("end.wav")},
                     o);
    ::close(fd);
    EXPECT_EQ(r.signal, 0) << name;
    EXPECT_EQ(r.status, c.started_ignored ? 0 : 1) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(r.out.find("Thanks") != std::string::npos, c.started_ignored) << name << ": the farewell";
    EXPECT_FALSE(transcript.empty());
    EXPECT_EQ(transcript.back(), '\n') << "the transcript ends with a whole line";
    EXPECT_TRUE(png_io::read(path("end.png"))) << name;
    EXPECT_EQ(slurp(path("end.wav")).substr(0, 4), "RIFF") << name;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".png" || e.path().extension() == ".wav") fs::remove(e.path());
    fs::remove(fifo);
  }
}

TEST_F(EndOfRun, ASignalWhileTheKeyScriptIsReadEndsTheRunAtItsStart) {
  // The key script comes through a pipe that this test writes only after
  // the signal: the program has opened it (a writer that does not wait
  // finds a reader) and waits for its text. A program the signal ended
  // leaves this test writing to a pipe with no reader: a failed write here.
  const auto old_pipe_action = std::signal(SIGPIPE, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    std::string fifo = path("keys.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProcessOptions o;
    o.while_running = [&](pid_t pid) {
      int fd = -1;
      for (int k = 0; k < 400 && fd < 0; ++k) {
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) ::usleep(5000);
      }
      ASSERT_GE(fd, 0) << "the program never opened its key script";
      ::kill(pid, sig);
      ::usleep(20000);
      const std::string script = "x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space><Space> <Alt-X>";
      EXPECT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
      ::close(fd);
    };
    ProcessResult r = run_ossendra({"--headless", "--keys=" + fifo, "--shot-at-end=" + path("end.png")}, o);
    EXPECT_EQ(r.signal, 0) << strsignal(sig);
    EXPECT_EQ(r.status, 1) << strsignal(sig);
    EXPECT_EQ(r.err, "") << strsignal(sig);
    EXPECT_TRUE(png_io::read(path("end.png"))) << strsignal(sig) << ": the outputs are written";
    fs::remove(fifo);
    fs::remove(path("end.png"));
  }
  std::signal(SIGPIPE, old_pipe_action);
}

TEST_F(EndOfRun, AClosedStandardOutputIsAWriteError) {
  struct Case {
    ProcessOptions::Stdout mode;
    const char* says;
  };
  const Case cases[] = {
      {ProcessOptions::Stdout::kClosed, "ossendra: cannot write standard output: Bad file descriptor\n"},
      {ProcessOptions::Stdout::kBrokenPipe, "ossendra: cannot write standard output: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    fs::remove(path("end.png"));
    ProcessOptions o;
    o.stdout_mode = c.mode;
    ProcessResult r = run_ossendra({"--headless", kAltX, "--shot-at-end=" + path("end.png")}, o);
    EXPECT_EQ(r.signal, 0) << c.says;
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err, c.says);
    EXPECT_TRUE(png_io::read(path("end.png"))) << "the other outputs are still written";
    // Help goes to standard output too.
    ProcessResult help = run_ossendra({"--help"}, o);
    EXPECT_EQ(help.signal, 0) << c.says;
    EXPECT_EQ(help.status, 2) << c.says;
    EXPECT_EQ(help.err, c.says);
  }
}

TEST_F(EndOfRun, AHugeKeyScriptIsHeldCompactly) {
  // Sixteen million keystrokes, then a fault that ends the run once they
  // are all parsed: the keys take a few bytes each.
  const std::string script = std::string((16 << 20) - 16, 'x') + "<nosuchkey>";
  std::ofstream(path("big.keys"), std::ios::binary) << script;
  ProcessResult r = run_ossendra({"--headless", "--keys=" + path("big.keys")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ossendra: " + path("big.keys") + ":1:" + std::to_string(script.size() - 10) +
                       ": unknown key <nosuchkey>\n");
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own memory comes on top
  EXPECT_LT(r.peak_kb, 12 * 16 * 1024) << "a peak of " << r.peak_kb << " KiB for a script of 16 MiB";
#endif
}

TEST_F(EndOfRun, APathWithAControlCharacterIsQuotedOnOneLine) {
  struct Case {
    std::string option, path, says;
  };
  const std::string d = dir_.string();
  const Case cases[] = {
      {"--transcript=", d + "/no\nsuch/t.txt",
       "ossendra: cannot write transcript '" + d + "/no\\nsuch/t.txt': No such file or directory\n"},
      {"--shot-at-end=", d + "/a\tb'c/end.png",
       "ossendra: cannot write screenshot '" + d + "/a\\tb\\'c/end.png': No such file or directory\n"},
      {"--keys=", d + "/no\nsuch.keys",
       "ossendra: cannot read key script '" + d + "/no\\nsuch.keys': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    ProcessResult r = run_ossendra({"--headless", kAltX, c.option + c.path});
    if (c.option == "--keys=") r = run_ossendra({"--headless", c.option + c.path});
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err, c.says);
  }
}

TEST_F(EndOfRun, RunningOutOfMemoryIsOneLineNamingTheProgram) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit allows";
#else
  // Fifteen million keystrokes, parsed in a process allowed 100 MB.
  std::ofstream(path("big.keys"), std::ios::binary) << std::string(15 << 20, 'x');
  ProcessOptions o;
  o.address_space_limit = 100L << 20;
  ProcessResult r = run_ossendra({"--headless", "--keys=" + path("big.keys")}, o);
  EXPECT_EQ(r.signal, 0) << "no abort";
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ossendra: out of memory\n");
#endif
}

}  // namespace

TEST_F(EndOfRun, ARecordingWhoseThreadsCannotStartIsMadeWithoutThem) {
  // The recording compresses and converts on threads of its own when it
  // can; a process that may start none (a container's limit on processes)
  // records on the run's own thread, and the file is the same.
  ProcessResult normal = run_ossendra({"--headless", kAltX, "--record=" + path("threads.gif")});
  ASSERT_EQ(normal.err, "");  // Alt-X ends the questionnaire with status 1
  ProcessOptions refused;
  refused.threads_refused = true;
  ProcessResult alone = run_ossendra({"--headless", kAltX, "--record=" + path("alone.gif")}, refused);
  EXPECT_EQ(alone.signal, 0) << "no abort";
  EXPECT_EQ(alone.status, normal.status);
  EXPECT_EQ(alone.err, "");
  EXPECT_EQ(alone.out, kFarewell);
  EXPECT_GT(slurp(path("threads.gif")).size(), 1000u);
  EXPECT_TRUE(slurp(path("alone.gif")) == slurp(path("threads.gif")));
  EXPECT_EQ(files(), (std::set<std::string>{"alone.gif", "threads.gif"})) << "no temporary file left";
}
