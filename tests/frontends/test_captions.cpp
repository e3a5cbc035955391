// A recording's captions (frontends/common/captions.*): the screen's text
// over virtual time as a cue per line (from its appearing until it is
// covered or cleared), as spans of whole screens for a video's subtitle
// track, and as WebVTT.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/common/captions.h"

namespace {

using captions::Cue;
// Step and cue times are written in milliseconds and multiplied by this for the captions, which
// count nanoseconds: 40 becomes 40'000'000.
constexpr uint64_t kMs = 1'000'000;

// The text is the whole screen from that time on, not a change to it, so a line that stays has to
// be repeated in the next step. An empty text is a blank screen.
struct Step {
  uint64_t t_ms;
  const char* text;
};

// Steps go in as listed and may share a time; finish then gives the lines still showing their end.
captions::Captions play(const std::vector<Step>& steps, uint64_t end_ms) {
  captions::Captions c;
  for (const Step& s : steps) c.screen(s.t_ms * kMs, s.text);
  c.finish(end_ms * kMs);
  return c;
}

}  // namespace
namespace captions {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in Cue's own
// namespace; the unnamed namespace is closed and reopened around it for that.
void PrintTo(const Cue& c, std::ostream* os) { *os << c.start_ns << ".." << c.end_ns << " \"" << c.text << "\""; }
}  // namespace captions
namespace {

Cue cue(uint64_t start_ms, uint64_t end_ms, const char* text) { return {start_ms * kMs, end_ms * kMs, text}; }

TEST(Captions, ACuePerLineFromItsAppearingUntilItGoes) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    uint64_t end_ms;
    // Compared as a whole vector, so order counts: by start time first. Of the doubled line, the
    // copy that goes at 30 ms comes before the cues lasting to 60.
    std::vector<Cue> cues;
  };
  const Case cases[] = {
      {"nothing shown", {{0, ""}, {5, ""}}, 10, {}},
      {"a line to the end", {{0, "제목\n"}}, 100, {cue(0, 100, "제목")}},
      {"a line that stays while others change keeps its one cue",
       {{0, "질문 1\n상태\n"}, {40, "질문 2\n상태\n"}, {90, "상태\n"}},
       120,
       {cue(0, 40, "질문 1"), cue(0, 120, "상태"), cue(40, 90, "질문 2")}},
      {"covered, then restored: two cues",
       {{0, "밑글\n"}, {20, "도움말\n"}, {50, "밑글\n"}},
       70,
       {cue(0, 20, "밑글"), cue(20, 50, "도움말"), cue(50, 70, "밑글")}},
      {"the same line twice on the screen, then once",
       {{0, "a\nb\na\n"}, {30, "a\nb\n"}},
       60,
       {cue(0, 30, "a"), cue(0, 60, "a"), cue(0, 60, "b")}},
      {"lines appearing together are in screen order",
       {{10, "z\na\nm\n"}},
       20,
       {cue(10, 20, "z"), cue(10, 20, "a"), cue(10, 20, "m")}},
      {"a text replaced at the same instant was never shown",
       {{0, "a\n"}, {10, "b\n"}, {10, "c\n"}},
       30,
       {cue(0, 10, "a"), cue(10, 30, "c")}},
      {"shown and taken back at one instant", {{0, "a\n"}, {10, "b\n"}, {10, "a\n"}}, 30, {cue(0, 30, "a")}},
      {"within one millisecond: left out",
       {{0, "a\n"}, {5, "b\n"}},
       5,  // b from 5 ms to 5 ms
       {cue(0, 5, "a")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(play(c.steps, c.end_ms).cues(), c.cues);
  }
}

// A span joins the screen's lines without the last newline. The blank screen from 90 to 100 ms
// gives no span, only a gap.
TEST(Captions, SpansCutTheTimelineWhereTheTextChanges) {
  auto c = play({{0, "질문 1\n상태\n"}, {40, "질문 2\n상태\n"}, {90, ""}, {100, "끝\n"}}, 120);
  EXPECT_EQ(c.spans(),
            (std::vector<Cue>{cue(0, 40, "질문 1\n상태"), cue(40, 90, "질문 2\n상태"), cue(100, 120, "끝")}));
  // Spans never overlap: each ends where the next begins or before.
  auto spans = c.spans();
  for (std::size_t k = 1; k < spans.size(); ++k) EXPECT_LE(spans[k - 1].end_ns, spans[k].start_ns);
}

// Pieces taken while the run goes on: none comes later than the longest
// piece after its start, and joined they are the spans, however often
// they are taken.
TEST(Captions, PiecesTakenAsTheRunGoesOnJoinToTheSpans) {
  // Two texts are replaced in the instant they appear (at 40 and 2600 ms) and must leave no trace.
  // The screen from 40 to 2590 ms outlasts the longest piece, so it has to come in several.
  const std::vector<Step> steps = {
      {0, "질문 1\n상태\n"}, {40, "질문 2\n상태\n"}, {40, "질문 3\n상태\n"}, {2590, ""}, {2600, "끝\n"}, {2600, ""},
      {2600, "끝\n"},        {3000, "a\n"}};
  const uint64_t end_ms = 5200, longest_ms = 1000;
  // 7 does not divide 5200: its last take in the loop is at 5194 ms, and the rest comes only after
  // finish.
  for (uint64_t every_ms : {1, 7, 20, 400, 5200}) {
    SCOPED_TRACE(every_ms);
    captions::Captions c;
    std::vector<Cue> pieces;
    std::size_t next = 0;
    for (uint64_t t = 0; t <= end_ms; t += every_ms) {
      // A step keeps its own time however late it is fed: at every 400 ms, the one at 40 arrives
      // with the take at 400.
      for (; next < steps.size() && steps[next].t_ms <= t; ++next) c.screen(steps[next].t_ms * kMs, steps[next].text);
      for (Cue& p : c.take_pieces(t * kMs, longest_ms * kMs)) {
        EXPECT_LE(p.end_ns, t * kMs);
        EXPECT_LE(p.end_ns - p.start_ns, longest_ms * kMs);
        // At 5200 the bound would be 6200 ms, longer than the run, and could not fail.
        if (every_ms < longest_ms) {
          EXPECT_LE(t * kMs - p.start_ns, (longest_ms + every_ms) * kMs) << p.text;
        }
        pieces.push_back(std::move(p));
      }
    }
    c.finish(end_ms * kMs);
    for (Cue& p : c.take_pieces(end_ms * kMs, longest_ms * kMs)) pieces.push_back(std::move(p));
    std::vector<Cue> joined;
    for (Cue& p : pieces) {
      if (!joined.empty() && joined.back().end_ns == p.start_ns && joined.back().text == p.text) {
        joined.back().end_ns = p.end_ns;
      } else {
        joined.push_back(std::move(p));
      }
    }
    // Asked for after all the takes, so taking pieces must not use up the spans.
    EXPECT_EQ(joined, c.spans());
    EXPECT_EQ(c.spans(), (std::vector<Cue>{cue(0, 40, "질문 1\n상태"), cue(40, 2590, "질문 3\n상태"),
                                           cue(2600, 3000, "끝"), cue(3000, 5200, "a")}));
  }
}

TEST(Captions, TheRecordingsEndEndsWhatIsShownAndNothingComesAfter) {
  captions::Captions c;
  c.screen(0, "a\n");
  c.finish(50 * kMs);
  // The first finish is final: neither this screen nor the second finish may move the end from 50
  // ms.
  c.screen(60 * kMs, "b\n");
  c.finish(90 * kMs);
  EXPECT_EQ(c.cues(), std::vector<Cue>{cue(0, 50, "a")});
}

TEST(Captions, WebVttTimesAndText) {
  struct TimeCase {
    uint64_t ns;
    const char* text;
  };
  // Fractions of a millisecond are cut, not rounded: 999'999 ns is still .000. Hours may pass two
  // digits.
  for (const TimeCase& t :
       {TimeCase{0, "00:00:00.000"}, TimeCase{999'999, "00:00:00.000"}, TimeCase{83'120'456'789, "00:01:23.120"},
        TimeCase{3'723'004'000'000, "01:02:03.004"}, TimeCase{360'000'000'000'000, "100:00:00.000"}})
    EXPECT_EQ(captions::timestamp(t.ns), t.text) << t.ns;
  EXPECT_EQ(captions::webvtt({}), "WEBVTT\n");
  // The characters WebVTT reads as markup are escaped, while a line break inside a cue stays.
  EXPECT_EQ(captions::webvtt({cue(0, 1500, "Q&J <1> 산"), cue(20, 62'000, "둘\n셋")}),
            "WEBVTT\n"
            "\n00:00:00.000 --> 00:00:01.500\nQ&amp;J &lt;1&gt; 산\n"
            "\n00:00:00.020 --> 00:01:02.000\n둘\n셋\n");
}

}  // namespace
