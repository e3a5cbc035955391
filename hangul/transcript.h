// The transcript: one line per text operation that draws, for headless runs
// and tests. Nothing is recorded unless a front end installs a sink.
#pragma once

#include <string_view>

class TranscriptSink {
 public:
  virtual ~TranscriptSink() = default;
  virtual void line(std::string_view text) = 0;  // without the line end
};

extern TranscriptSink* g_transcript;
