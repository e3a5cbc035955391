#include "frontends/common/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "frontends/common/output_file.h"
#include "frontends/common/screen_text.h"
#include "frontends/common/sound.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "questionnaire/program.h"

#ifndef __EMSCRIPTEN__
#include "frontends/common/png_io.h"
#include "frontends/common/recording.h"
#include "frontends/common/video_recording.h"
#endif

namespace frontend {

namespace {

// The signal that asked the run to end, set by the handler and looked at
// by the run's host at its instants and keyboard polls (nothing else is
// safe to do inside a handler).
struct SignalState {
  volatile std::sig_atomic_t caught = 0;
};
SignalState g_signals;

extern "C" void note_signal(int signal_number) { g_signals.caught = signal_number; }

}  // namespace

void catch_signals() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a write the signal interrupts goes on
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the process was started with ignored (nohup, a background
    // job's SIGINT) stays ignored: whoever started us asked for that.
    struct sigaction current {};
    if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
  // A closed pipe on standard output, and a file grown past the process's
  // size limit, are failed writes, reported at the end with the file's
  // name, not signals that end the process with nothing said.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void forget_signals() { g_signals.caught = 0; }

namespace {

// The screen's text over a run: every transcript line goes to the run's
// ScreenText, to the outputs that want it and to the sink installed before
// the run (a page's own).
struct RunText : TranscriptSink {
  ScreenText text;
  pc::Machine::Frame frame;  // the picture the text was last looked at on
  std::vector<TranscriptSink*> listeners;
  TranscriptSink* outer = nullptr;
  void line(std::string_view l) override {
    text.line(l);
    for (auto* s : listeners) s->line(l);
    if (outer) outer->line(l);
  }
  void drawn() override {
    text.drawn();
    for (auto* s : listeners) s->drawn();
    if (outer) outer->drawn();
  }
};
// The running run's, for visible_text().
struct RunTextState {
  RunText* running = nullptr;
};
RunTextState g_run_text;

// The front end's host, with the run's own duties around it: ending the
// run when a signal came, and letting the outputs watch the run. Its
// instant is the earliest of the front end's, the outputs' and the next
// look for a signal, which comes every kSignalNs of virtual time so that a
// program that draws without waiting for a key can still be stopped; each
// of the others is called at its own instants.
class RunHost : public pc::Host {
 public:
  static constexpr uint64_t kSignalNs = 10'000'000;
  RunHost(pc::Host& inner, Outputs& outputs) : inner_(inner), outputs_(outputs) {}

  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    stop_if_signalled();
    return inner_.key_wanted(m);
  }
  uint64_t next_instant(const pc::Machine& m) override {
    uint64_t t = std::min(signal_ns_, inner_.next_instant(m));
    for (auto& o : outputs_) t = std::min(t, o->next_instant(m));
    return t;
  }
  void tick(pc::Machine& m) override {
    stop_if_signalled();
    const uint64_t now = m.now_ns();
    if (now >= signal_ns_) signal_ns_ = now + kSignalNs;
    for (auto& o : outputs_)
      if (now >= o->next_instant(m)) o->tick(m);
    if (now >= inner_.next_instant(m)) inner_.tick(m);
  }
  void standard_output(pc::Machine& m, std::string_view bytes) override { inner_.standard_output(m, bytes); }
  void standard_error(pc::Machine& m, std::string_view bytes) override { inner_.standard_error(m, bytes); }
  void prompt(pc::Machine& m, std::string_view name) override { inner_.prompt(m, name); }

 private:
  static void stop_if_signalled() {
    if (g_signals.caught != 0) throw HostStop{1, ""};
  }
  pc::Host& inner_;
  Outputs& outputs_;
  uint64_t signal_ns_ = 0;  // the next look for a signal
};

#ifndef __EMSCRIPTEN__
class ScreenshotOutput : public Output {
 public:
  explicit ScreenshotOutput(std::string path) : Output("screenshot", std::move(path)) {}
  std::string finish(pc::Machine& m) override { return write_screenshot(path(), m); }
};
#endif

class TranscriptOutput : public Output, public TranscriptSink {
 public:
  explicit TranscriptOutput(std::string path) : Output("transcript", path), file_(std::move(path), "transcript") {}

  std::string start(pc::Machine&) override {
    if (!file_.open()) return file_.error();
    return {};
  }
  TranscriptSink* transcript() override { return this; }
  void line(std::string_view text) override {
    line_.assign(text);
    line_ += '\n';
    file_.write(line_);
  }
  std::string finish(pc::Machine&) override {
    file_.commit();
    return file_.error();
  }

 private:
  OutputFile file_;
  std::string line_;
};

// The WAV file goes out as the run goes, a piece every kStepNs of virtual
// time; a run too long for it ends there, with status 2 and the file's line.
class SoundOutput : public Output {
 public:
  SoundOutput(std::string path, uint64_t max_data_bytes)
      : Output("sound recording", path), wav_(std::move(path), max_data_bytes) {}
  std::string start(pc::Machine&) override { return wav_.open(); }
  uint64_t next_instant(const pc::Machine&) override { return next_ns_; }
  void tick(pc::Machine& m) override {
    if (m.now_ns() < next_ns_) return;
    next_ns_ = m.now_ns() + kStepNs;
    if (!wav_.write_until(m.now_ns(), m.sound_events())) throw HostStop{2, ""};
  }
  std::string finish(pc::Machine& m) override { return wav_.finish(m.now_ns(), m.sound_events()); }

 private:
  static constexpr uint64_t kStepNs = 100'000'000;
  sound::WavWriter wav_;
  uint64_t next_ns_ = 0;
};

// The file a path names, for telling two paths apart: the path with its
// symbolic links followed as far as they exist, and the inode if it exists.
struct FileIdentity {
  std::string resolved;
  std::optional<std::pair<dev_t, ino_t>> inode;
};

FileIdentity identify(const std::string& path) {
  FileIdentity id;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  id.resolved = ec ? path : p.string();
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) id.inode = std::make_pair(st.st_dev, st.st_ino);
  return id;
}

// A usage error when two files of the run would be one: `end` gets status 2
// and the message.
bool files_clash(const Outputs& outputs, const std::vector<NamedFile>& inputs, Ending& end) {
  std::string clash = same_file_twice(outputs, inputs);
  if (clash.empty()) return false;
  end.status = 2;
  end.messages.push_back("ossendra: " + clash + " (see --help)");
  return true;
}

// True when an output would be written where the process's standard
// output goes (--record=/dev/stdout, or the file it is redirected to).
bool takes_standard_output(const Outputs& outputs) {
  struct stat out {};
  if (::fstat(1, &out) != 0) return false;
  for (const auto& o : outputs)
    if (auto id = identify(o->path()).inode; id && *id == std::make_pair(out.st_dev, out.st_ino)) return true;
  return false;
}

}  // namespace

int run_program(pc::Machine& machine, pc::Host& host, std::string* message, Program program) {
  pc::MachineScope scope(machine);
  // The host stays installed only while the program runs, however it ends.
  struct HostScope {
    pc::Machine& m;
    ~HostScope() { m.set_host(nullptr); }
  } host_scope{machine};
  machine.set_host(&host);
  reset_library_state();  // a fresh process
  try {
    program();
  } catch (const pc::ProcessExit& e) {
    return e.status;
  } catch (const HostStop& e) {
    if (message) *message = e.message;
    return e.status;
  }
  return 0;  // a program that returns ends as one that exits with 0
}

int run_program(pc::Machine& machine, pc::Host& host, std::string* message) {
  return run_program(machine, host, message, program_main);
}

std::string visible_text(const pc::Machine::Frame& frame) {
  if (!g_run_text.running) return {};
  return g_run_text.running->text.read(frame.pixels.data(), frame.width, frame.height);
}

std::string visible_text(pc::Machine& m) {
  if (!g_run_text.running) return {};
  return visible_text(m.visible_frame());
}

#ifndef __EMSCRIPTEN__
std::string write_screenshot(const std::string& path, pc::Machine& m) {
  pc::Machine::Frame frame = m.visible_frame();
  png_io::Notes notes{visible_text(frame), m.now_ns()};
  return png_io::write(path, png_io::from_frame(frame), &notes);
}

std::unique_ptr<Output> screenshot_output(std::string path) {
  return std::make_unique<ScreenshotOutput>(std::move(path));
}
#endif
std::unique_ptr<Output> transcript_output(std::string path) {
  return std::make_unique<TranscriptOutput>(std::move(path));
}
std::unique_ptr<Output> sound_output(std::string path, uint64_t max_data_bytes) {
  return std::make_unique<SoundOutput>(std::move(path), max_data_bytes);
}

Outputs outputs_for(const OutputPaths& paths) {
  Outputs outputs;
#ifndef __EMSCRIPTEN__
  if (paths.shot_at_end) outputs.push_back(screenshot_output(*paths.shot_at_end));
#endif
  if (paths.transcript) outputs.push_back(transcript_output(*paths.transcript));
  if (paths.audio_out) outputs.push_back(sound_output(*paths.audio_out));
#ifndef __EMSCRIPTEN__
  if (paths.record) {
    if (auto container = video::container_for(*paths.record))
      outputs.push_back(std::make_unique<video::VideoOutput>(*paths.record, *container, paths.phosphor));
    else outputs.push_back(std::make_unique<recorder::RecordingOutput>(*paths.record, paths.phosphor));
  }
#endif
  return outputs;
}

std::string same_file_twice(const Outputs& outputs, const std::vector<NamedFile>& inputs) {
  // Inputs first: an output over an input is named as such.
  std::vector<NamedFile> files = inputs;
  for (const auto& o : outputs) {
    files.push_back({o->what(), o->path()});
    for (auto& also : o->besides()) files.push_back(std::move(also));
  }
  std::vector<FileIdentity> ids;
  for (const auto& f : files) ids.push_back(identify(f.path));
  for (std::size_t a = inputs.size(); a < files.size(); ++a)
    for (std::size_t b = 0; b < a; ++b) {
      bool same = ids[a].inode && ids[b].inode ? *ids[a].inode == *ids[b].inode : ids[a].resolved == ids[b].resolved;
      if (!same) continue;
      if (b < inputs.size())
        return "the " + files[a].what + " would be written over the " + files[b].what + " " + shown_path(files[a].path);
      return "the " + files[b].what + " and the " + files[a].what + " would both be written to " +
             shown_path(files[a].path);
    }
  return {};
}

std::optional<pc::Profile> check_usage(std::string_view adapter, const Outputs& outputs,
                                       const std::vector<NamedFile>& inputs, Ending& usage) {
  auto profile = pc::profile_by_name(adapter);
  if (!profile) {
    usage.status = 2;
    usage.messages.push_back("ossendra: unknown adapter '" + std::string(adapter) + "' (" + pc::profile_names() + ")");
    return std::nullopt;
  }
  if (files_clash(outputs, inputs, usage)) return std::nullopt;
  return profile;
}

Ending run(pc::Machine& machine, pc::Host& host, Program program, Outputs& outputs) {
  Ending end;
  if (files_clash(outputs, {}, end)) return end;
  for (auto& o : outputs) {
    if (std::string err = o->start(machine); !err.empty()) {
      end.status = 2;
      end.messages.push_back("ossendra: " + err);
      return end;  // the outputs started so far are dropped with them
    }
  }
  catch_signals();
  // Such an output has the stream to itself: the program's own text (the
  // farewell) goes to standard error instead of into the file.
  if (takes_standard_output(outputs)) host.output_fd = 2;
  end.ran = true;
  RunHost run_host(host, outputs);
  // The screen's text is kept while the program runs and read until every
  // output is finished (a screenshot at the end carries it). The page keeps
  // its own for its text layer and writes no files.
  RunText run_text;
  run_text.outer = hgl::transcript.sink;
  for (auto& o : outputs)
    if (auto* sink = o->transcript()) run_text.listeners.push_back(sink);
  run_text.text.watch([&] {
    run_text.frame = machine.visible_frame();
    return ScreenText::Picture{run_text.frame.pixels.data(), run_text.frame.width, run_text.frame.height};
  });
#ifdef __EMSCRIPTEN__
  bool keep_text = !run_text.listeners.empty();
#else
  bool keep_text = true;
#endif
  struct TextScope {
    RunText& text;
    TranscriptSink* outer;
    ~TextScope() {
      hgl::transcript.sink = outer;
      g_run_text.running = nullptr;
    }
  } text_scope{run_text, run_text.outer};
  if (keep_text) g_run_text.running = &run_text;
  std::string message;
  try {
    if (keep_text) hgl::transcript.sink = &run_text;
    end.status = run_program(machine, run_host, &message, program);
  } catch (const std::bad_alloc&) {
    end.status = 2;
    message = "out of memory";
  } catch (const std::system_error& e) {
    // What the system refuses the run itself (a thread where one is needed
    // and none can start) ends it as running out of memory does.
    end.status = 2;
    message = "cannot run: " + e.code().message();
  }
  hgl::transcript.sink = run_text.outer;
  if (!message.empty()) end.messages.push_back("ossendra: " + message);
  for (auto& o : outputs) {
    if (std::string err = o->finish(machine); !err.empty()) {
      end.status = 2;
      end.messages.push_back("ossendra: " + err);
    }
  }
  if (const auto& c = machine.console_error(); c.stream != 0) {
    end.status = 2;
    end.messages.push_back(std::string("ossendra: cannot write ") +
                           (c.stream == 1 ? "standard output" : "standard error") + ": " +
                           std::strerror(c.error_number));
  }
  return end;
}

bool interrupted() { return g_signals.caught != 0; }

int report(const Ending& ending) {
  for (const auto& line : ending.messages) std::cerr << line << '\n';
  std::cerr.flush();
  return ending.status;
}

}  // namespace frontend
