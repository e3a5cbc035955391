// The questionnaire's fixed texts, stored as Johab (converted from the UTF-8
// literals of the sources at compile time), and the layout data that goes
// with them (columns and widths; the rows are in layout.h): the twelve
// question screens, the story introduction, the three interludes, the title
// credits, the result paragraphs and the status line.
#pragma once

#include "hangul/types.h"

namespace catalogue {

// --- question screens ------------------------------------------------------------
inline constexpr i16 kQuestionColumn = 14;

struct Question {
  i16 direction;        // opening direction of the box
  const char* line[5];  // question, second line (nullptr: none), options 1-3
};
// Questions 1-12 at their own numbers; entry 0 is unused.
extern const Question kQuestions[13];

// --- title screen ------------------------------------------------------------------
extern const char* const kTitle;  // "OSSENDRA II"
inline constexpr i16 kCreditColumn = 22;
extern const char* const kCredits[4];  // school, club, two makers

// --- story introduction ----------------------------------------------------------
extern const char* const kIntroHeading;
inline constexpr i16 kIntroColumn = 8;
extern const char* const kIntroLines[5];
inline constexpr int kIntroEvenWidth = 63;  // lines 2-4 are this wide

// --- interludes ------------------------------------------------------------------------
struct Interlude {
  i16 column;
  int width;  // every line is blank-padded to this width
  const char* line[3];
};
extern const Interlude kCont1, kCont2, kEnd;

// --- help box, pagers, play-again prompt --------------------------------------------------
extern const char* const kClubTab;         // " Q&J "
extern const char* const kHelpEntries[3];  // Alt-C, Alt-H, Alt-X
extern const char* const kSpacePrompt;
extern const char* const kReturnPrompt;
extern const char* const kPlayAgainPrompt;

// --- result report ---------------------------------------------------------------------
inline constexpr int kMaxParagraphLines = 6;
struct Paragraph {
  const char* line[kMaxParagraphLines];  // unused entries are nullptr
  // Bit j: the break after line j fell on a blank (dropped from the lines),
  // so the text read as one runs on with a blank there; a clear bit is a
  // word the break cut in two.
  unsigned spaced = 0;
  int lines() const;
};
// kParagraphs[n][k]: the paragraph for answer k (1-3) of question n (1-12).
extern const Paragraph kParagraphs[13][4];
inline constexpr i16 kParagraphColumn = 3;

// --- personal details and status line ---------------------------------------------------
extern const char* const kNamePrompt;
extern const char* const kSexPrompt;
extern const char* const kBloodPrompt;
extern const char* const kStatusFormat;  // ends with the maker's notice
extern const char* const kMakerNotice;   // at most 26 columns

}  // namespace catalogue
