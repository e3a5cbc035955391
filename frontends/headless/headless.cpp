/*
 * Runs the questionnaire without a window, typing from a key script. The outputs and the whole
 * script are checked before the machine is built, so a usage or syntax error returns before the
 * program starts. From then on control comes back through the host's key_wanted(), which works
 * through the script's tokens in order, and a HostStop thrown there carries the exit status and
 * its message out of the program.
 */
#include "frontends/headless/headless.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontends/common/keyscript.h"
#include "frontends/common/output_file.h"
#include "frontends/common/recording.h"
#include "frontends/common/run.h"
#include "questionnaire/program.h"

namespace headless {

namespace {

class ScriptHost : public pc::Host {
 public:
  ScriptHost(keyscript::Script script, recorder::Sampler* recording)
      : script_(std::move(script)), recording_(recording) {}

  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    // Screenshots come first: the program waits and the buffer is empty.
    while (next_ < script_.size()) {
      // Shots and finished waits loop on to the next token, so one call may write several
      // screenshots before it returns a key.
      if (script_[next_].is_shot()) {
        if (recording_) recording_->sample(m, true);  // the screenshot is a frame
        std::string err = frontend::write_screenshot(script_.shot(script_[next_]), m);
        if (!err.empty()) throw frontend::HostStop{2, err};
        ++next_;
        continue;
      }
      if (script_[next_].is_wait()) {
        // No key until the clock has passed the wait's end; the program
        // polls meanwhile, and each poll moves the clock on.
        if (!wait_end_ns_) wait_end_ns_ = m.now_ns() + uint64_t{script_[next_].wait_ms()} * 1'000'000;
        // A wait of 500 ms first met at 2,000,000,000 ns ends at 2,500,000,000: a poll one
        // nanosecond earlier gets no key, a poll at exactly the end goes on to the next token.
        if (m.now_ns() < *wait_end_ns_) return std::nullopt;
        // Cleared so that a wait directly after this one measures from its own first poll.
        wait_end_ns_.reset();
        ++next_;
        continue;
      }
      return script_[next_++].key;
    }
    throw frontend::HostStop{3, kScriptEnded};
  }

 private:
  keyscript::Script script_;
  // Not owned, and null when the run records nothing.
  recorder::Sampler* recording_;
  std::size_t next_ = 0;
  std::optional<uint64_t> wait_end_ns_;  // the running wait's end
};

}  // namespace

int run(const Options& o) {
  frontend::Outputs outputs = frontend::outputs_for({o.shot_at_end, o.transcript, o.audio_out, o.record, o.phosphor});
  std::vector<frontend::NamedFile> inputs;
  if (o.keys_file) inputs.push_back({"key script", *o.keys_file});
  frontend::Ending usage;
  auto profile = frontend::check_usage(o.adapter, outputs, inputs, usage);
  if (!profile) return frontend::report(usage);
  recorder::Sampler* recording = nullptr;
  // The pointer reaches into an object that `outputs` owns, so `outputs` must outlive the host.
  for (auto& out : outputs)
    if (auto* r = dynamic_cast<recorder::RecordingOutput*>(out.get())) recording = &r->recording();
  std::string script;
  std::string source = "--keys-text";
  if (o.keys_file) {
    source = frontend::shown_path(*o.keys_file);
    if (std::string err = keyscript::read_file(*o.keys_file, script); !err.empty()) {
      std::cerr << "ossendra: " << err << "\n";
      return 2;
    }
  } else if (o.keys_text) {
    script = *o.keys_text;
  }
  keyscript::Script tokens;
  try {
    tokens = keyscript::parse(script);
  } catch (const keyscript::ParseError& e) {
    std::cerr << "ossendra: " << source << ":" << e.line() << ":" << e.column() << ": " << e.what() << "\n";
    return 2;
  }

  std::string().swap(script);  // the text is no longer needed while the keys are typed
  pc::Machine machine(*profile);
  ScriptHost host(std::move(tokens), recording);
  return frontend::report(frontend::run(machine, host, program_main, outputs));
}

}  // namespace headless
