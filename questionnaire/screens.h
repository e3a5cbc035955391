// The screens a session draws: each reads its rows from the session's grid,
// and the details entry and the report read and fill the session's data.
// None of them waits for the pager; the session loop (session.h) does.
#pragma once

#include <string>

#include "questionnaire/state.h"

namespace questionnaire {

void start(const Session& s);   // title screen
void start2(Session& s);        // personal details box and status line
void start3(const Session& s);  // story introduction
void help(const Session& s);    // help box with the three Alt keys
void cont1(const Session& s);   // interludes
void cont2(const Session& s);
void end(const Session& s);
void finish(const Session& s);   // the result pages, each closed by scroll2
void scroll2(const Session& s);  // the report pager

// The report as text to read or copy: the test's title, the person's
// details, then one paragraph per answered question, its screen lines
// joined as the text runs (a word the screen broke is whole again) and
// without the bullet; paragraphs apart by a blank line.
std::string report_text(const Session& s);

// The box of question n opening on the screen with its texts (what a
// question screen shows before its answer key), and the same box drawn at
// once.
void open_question(const Session& s, int n);
void draw_question(const Session& s, int n);

}  // namespace questionnaire
