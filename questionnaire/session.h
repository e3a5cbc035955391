// The screens of a session and the questionnaire's program-wide data.
#pragma once

#include "hangul/types.h"

// --- program-wide data ------------------------------------------------------------
extern int i[13];     // answers: slot n holds the answer (1-3) to question n
extern int m;         // number of the question being answered
extern char name[9];  // personal details (see start2)
extern char sex[4];
extern char p[3];
// Zero, as at process start (a run of the program in-process starts here).
void reset_session_data();

// --- the session sequence ------------------------------------------------------------
void start();    // title screen
void start2();   // personal details box and status line
void start3();   // story introduction
void help();     // help box with the three Alt keys
void scroll();   // pager: space-bar prompt, wait, wipe of the question window
void mun1();
void mun2();
void mun3();
void mun4();
void mun5();
void mun6();
void mun7();
void mun8();
void mun9();
void mun10();
void mun11();
void mun12();
void cont1();    // interludes
void cont2();
void end();
void key();      // waits for the answer to the question on screen
void dap(int k); // marks answer k and stores it in slot m
void help2();    // Alt-H overlay: the introduction over the question
void cc();       // Alt-C overlay: the title screen over the question
void finish();   // the three result pages
void scroll2();  // the report pager
void try_again();  // the play-again prompt (returns for Y, ends the program for N)

// The question box of question n drawn at once, texts included (what its
// screen shows before an answer).
void draw_question(int n);

// The colour a text of the questionnaire is drawn in. The layout's text
// colours (light green, yellow) are dark on the Hercules card, where only 15
// is lit, and would vanish on the dark boxes; there every text colour but
// black is drawn lit.
i16 ink(i16 colour);

// One key of the runtime's console read. A key without a character code,
// which that read delivers as 0 and then its scan code, is taken whole and
// given as -1, so that its scan code is never mistaken for a character.
int console_key();
