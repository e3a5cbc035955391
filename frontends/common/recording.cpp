/*
 * Streams a finished recording from its sampler's encoder into an output file, opened beforehand
 * by start() or save(), and ends both routes in write_out(), which returns an error text or an
 * empty string.
 */
#include "frontends/common/recording.h"

#include <exception>
#include <new>
#include <span>
#include <string_view>
#include <utility>

#include "frontends/common/gif_recorder.h"

namespace recorder {

namespace {

std::string write_out(Sampler& sampler, pc::Machine& m, frontend::OutputFile& file, const std::string& what) {
  try {
    sampler.finish(m, [&](std::span<const uint8_t> piece) {
      file.write(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
    });
  } catch (const std::bad_alloc&) {
    // This handler must come before the one for std::exception, its base class, whose text would
    // not name the file.
    file.discard();
    return "out of memory making the " + what + " " + file.path();
  } catch (const std::exception& e) {
    file.discard();
    return e.what();
  }
  // The result of each write is not looked at, so a failed one can only show in error() here.
  file.commit();
  return file.error();
}

}  // namespace

Recording::Recording(frontend::Rgb phosphor, pc::Machine::FrameReader reader, ThreadStarter starter)
    : Sampler(GifRecorder::make, phosphor, reader, std::move(starter)) {}

// The base is initialised first and gets copies; only then may file_ move from the same strings.
RecordingOutput::RecordingOutput(std::string path, std::string what, EncoderFactory encoder, frontend::Rgb phosphor)
    : frontend::Output(what, path), sampler_(std::move(encoder), phosphor), file_(std::move(path), std::move(what)) {}

RecordingOutput::RecordingOutput(std::string path, frontend::Rgb phosphor)
    : RecordingOutput(std::move(path), "recording", GifRecorder::make, phosphor) {}

std::string RecordingOutput::start(pc::Machine&) { return file_.open() ? std::string() : file_.error(); }

std::string RecordingOutput::finish(pc::Machine& m) { return write_out(sampler_, m, file_, what()); }

std::string save(Sampler& sampler, pc::Machine& m, const std::string& path) {
  frontend::OutputFile file(path, "recording");
  // Returning here leaves the sampler unfinished.
  if (!file.open()) return file.error();
  return write_out(sampler, m, file, "recording");
}

}  // namespace recorder
