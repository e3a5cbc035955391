// The session loop, the question screens with their answer-key wait and its
// overlays, the pager and the play-again prompt.
#include "questionnaire/session.h"

#include <cctype>

#include "hangul/display/display.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"
#include "platform/dos.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/runtime.h"
#include "questionnaire/screens.h"

namespace questionnaire {

namespace {

constexpr i16 kKey1 = 49, kKey2 = 50, kKey3 = 51;
constexpr i16 kAltH = 291, kAltX = 301, kAltC = 302;
constexpr int kSpace = 32;

// Shows `screen` over the question, waits for the space bar and brings the
// question back. When the region buffer cannot be had, the question box is
// drawn anew from the catalogue instead of restored. Kept out of line: the
// page's build instruments every wait of a function for unwinding, and two
// copies of this one inlined into the answer wait cost it 20 KB of code.
[[gnu::noinline]] void overlay(const Session& s, IMAGE_BUF& buffer, void (*screen)(const Session&)) {
  const layout::Box& r = s.grid->overlay_saved;
  bool saved = IMAGE_BUF_MALLOC(r.x1, r.y1, r.x2, r.y2, &buffer) == 0;
  if (saved) IMAGE_GET(r.x1, r.y1, r.x2, r.y2, &buffer);
  screen(s);
  scroll(s, Prompt::kOverlay);
  if (saved) {
    IMAGE_PUT(r.x1, r.y1, r.x2, r.y2, &buffer);
    IMAGE_BUF_FREE(&buffer);
  } else {
    draw_question(s, s.m);
  }
}

// A question screen: its box opens, then the wait for its answer.
void ask(Session& s, int n) {
  open_question(s, n);
  key(s);
}

}  // namespace

void main2(Session& s) {
  for (;;) {
    const layout::Box& w = s.grid->window;
    SET_WINDOW(w.x1, w.y1, w.x2, w.y2);
    s.m = 0;
    start(s);
    announce(Prompt::kTitle);
    console_key();
    start2(s);
    scroll(s);
    start3(s);
    scroll(s);
    help(s);
    mun1(s);
    scroll(s);
    mun2(s);
    scroll(s);
    mun3(s);
    scroll(s);
    mun4(s);
    scroll(s);
    mun5(s);
    scroll(s);
    cont1(s);
    scroll(s, Prompt::kInterlude);
    mun6(s);
    scroll(s);
    mun7(s);
    scroll(s);
    mun8(s);
    scroll(s);
    cont2(s);
    scroll(s, Prompt::kInterlude);
    mun9(s);
    scroll(s);
    mun10(s);
    scroll(s);
    mun11(s);
    scroll(s);
    mun12(s);
    scroll(s);
    end(s);
    scroll(s, Prompt::kInterlude);
    finish(s);
    try_again(s);
  }
}

void scroll(const Session& s, Prompt waiting) {
  const layout::Layout& l = *s.grid;
  HE_OUTS(27, l.prompt_row, ink(10), catalogue::kSpacePrompt);
  announce(waiting);
  while (console_key() != kSpace) {
  }
  SET_WINDOW_Y(l.wipe.line);
  for (int q = 0; q < l.wipe.feeds; ++q) WHE_OUTS("\n");
  SET_WINDOW_Y(0);
}

void mun1(Session& s) { ask(s, 1); }
void mun2(Session& s) { ask(s, 2); }
void mun3(Session& s) { ask(s, 3); }
void mun4(Session& s) { ask(s, 4); }
void mun5(Session& s) { ask(s, 5); }
void mun6(Session& s) { ask(s, 6); }
void mun7(Session& s) { ask(s, 7); }
void mun8(Session& s) { ask(s, 8); }
void mun9(Session& s) { ask(s, 9); }
void mun10(Session& s) { ask(s, 10); }
void mun11(Session& s) { ask(s, 11); }
void mun12(Session& s) { ask(s, 12); }

void key(Session& s) {
  int b = 1;
  ++s.m;
  while (b != 0) {
    announce(Prompt::kQuestion, s.m);  // again after an overlay or a bell
    switch (KEY_GETC()) {
      case kKey1:
        dap(s, 1);
        b = 0;
        break;
      case kKey2:
        dap(s, 2);
        b = 0;
        break;
      case kKey3:
        dap(s, 3);
        b = 0;
        break;
      case kAltH: help2(s); break;
      case kAltC: cc(s); break;
      case kAltX: shutdown("Thanks You.....", 1);
      default: pc::dos::putch(7); break;  // the bell
    }
  }
}

void dap(Session& s, int k) {
  if (k < 1 || k > 3) return;
  HE_OUTS(15, s.grid->question_rows[1 + k], ink(14), ">");
  s.i[s.m] = k;
}

void help2(const Session& s) {
  IMAGE_BUF image;
  overlay(s, image, start3);
}

void cc(const Session& s) {
  IMAGE_BUF image2;
  overlay(s, image2, start);
}

void try_again(const Session& s) {
  HE_OUTS(24, s.grid->play_again_row, ink(14), catalogue::kPlayAgainPrompt);
  announce(Prompt::kPlayAgain);
  for (;;) {
    int c = console_key();
    if (c < 0) continue;
    int ch = std::tolower(c);
    if (ch == 'y') return;
    if (ch == 'n') shutdown("Thanks You...", 0);
  }
}

}  // namespace questionnaire
