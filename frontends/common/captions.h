// Captions of a recording: the text the screen shows over the run's virtual
// time, as WebVTT.
//
// The screen's text (a line per text row, as ScreenText reads it) is given
// whenever the recording takes a picture. Each line of it is one cue, from
// the instant it appeared until it was covered or cleared; lines shown side
// by side are cues that overlap, as WebVTT allows. A subtitle track in a
// video file cannot overlap its own events, so for those the same timeline
// is cut where the text changes: one span for each screen of text, holding
// all its lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace captions {

struct Cue {
  uint64_t start_ns = 0, end_ns = 0;
  std::string text;  // one line, or a screen's lines for a span
  bool operator==(const Cue&) const = default;
};

class Captions {
 public:
  // From `t_ns` on (times never go back) the screen shows `text`. The same
  // text as before extends what is shown.
  void screen(uint64_t t_ns, std::string_view text);
  // Ends everything still shown at `end_ns`.
  void finish(uint64_t end_ns);

  // A cue per line shown, in the order of their starts (lines that appear
  // together in screen order). A cue that starts and ends within one
  // millisecond, which WebVTT's times cannot tell apart, is left out; so
  // is a span.
  std::vector<Cue> cues() const;
  // A span per screen of text (none while it shows none), in time order,
  // each holding the screen's lines without the last line end.
  std::vector<Cue> spans() const;
  // The spans as the run goes on, for a subtitle track written beside the
  // pictures: the pieces of spans that have ended before `now_ns` and not
  // been taken yet, a span still shown cut into pieces of at most
  // `longest_ns` once each is over (so that no piece comes long after its
  // start). Taken to the end, the pieces joined are the spans.
  std::vector<Cue> take_pieces(uint64_t now_ns, uint64_t longest_ns);

 private:
  struct Change {
    uint64_t t_ns;
    std::string text;
  };
  std::vector<Change> changes_;  // each text from its start; an empty one where text was cleared
  uint64_t end_ns_ = 0;
  bool finished_ = false;
  std::size_t piece_change_ = 0;  // the change take_pieces() goes on with
  uint64_t piece_from_ = 0;       // and the instant it has given pieces up to
};

// "01:23:45.678": a WebVTT timestamp, to the millisecond (rounded down).
std::string timestamp(uint64_t ns);
// The WebVTT file of `cues`: the header, then each cue's times and text,
// with &, < and > written as WebVTT's character references.
std::string webvtt(const std::vector<Cue>& cues);

}  // namespace captions
