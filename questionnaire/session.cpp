// The session loop, the answer-key wait with its overlays, and the pager.
#include "questionnaire/session.h"

#include <cctype>

#include "hangul/display.h"
#include "hangul/region.h"
#include "hangul/keys.h"
#include "hangul/text.h"
#include "hangul/window.h"
#include "platform/dos.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/layout.h"
#include "questionnaire/program.h"

int i[13];
int m;
char name[9];
char sex[4];
char p[3];

void reset_session_data() {
  for (int& slot : i) slot = 0;
  m = 0;
  name[0] = sex[0] = p[0] = 0;
}

namespace {

constexpr i16 kKey1 = 49, kKey2 = 50, kKey3 = 51;
constexpr i16 kAltH = 291, kAltX = 301, kAltC = 302;
constexpr int kSpace = 32;

// Shows `screen` over the question, waits for the space bar and brings the
// question back. When the region buffer cannot be had, the question box is
// drawn anew from the catalogue instead of restored.
void overlay(IMAGE_BUF& buffer, void (*screen)()) {
  const layout::Box& r = layout::current().overlay_saved;
  bool saved = IMAGE_BUF_MALLOC(r.x1, r.y1, r.x2, r.y2, &buffer) == 0;
  if (saved) IMAGE_GET(r.x1, r.y1, r.x2, r.y2, &buffer);
  screen();
  scroll();
  if (saved) {
    IMAGE_PUT(r.x1, r.y1, r.x2, r.y2, &buffer);
    IMAGE_BUF_FREE(&buffer);
  } else {
    draw_question(m);
  }
}

}  // namespace

i16 ink(i16 colour) { return MODE_FLAG == 1 && colour != 0 ? 15 : colour; }

int console_key() {
  int c = pc::dos::getch();
  if (c != 0) return c;
  pc::dos::getch();  // the scan code
  return -1;
}

void main2() {
  for (;;) {
    const layout::Box& w = layout::current().window;
    SET_WINDOW(w.x1, w.y1, w.x2, w.y2);
    m = 0;
    start();
    console_key();
    start2();
    scroll();
    start3();
    scroll();
    help();
    mun1(); scroll(); mun2(); scroll(); mun3(); scroll(); mun4(); scroll(); mun5(); scroll();
    cont1(); scroll();
    mun6(); scroll(); mun7(); scroll(); mun8(); scroll();
    cont2(); scroll();
    mun9(); scroll(); mun10(); scroll(); mun11(); scroll(); mun12(); scroll();
    end(); scroll();
    finish();
    try_again();
  }
}

void scroll() {
  const layout::Layout& l = layout::current();
  HE_OUTS(27, l.prompt_row, ink(10), catalogue::kSpacePrompt);
  while (console_key() != kSpace) {
  }
  SET_WINDOW_Y(l.wipe.line);
  for (int q = 0; q < l.wipe.feeds; ++q) WHE_OUTS("\n");
  SET_WINDOW_Y(0);
}

void key() {
  int b = 1;
  ++m;
  while (b != 0) {
    switch (KEY_GETC()) {
      case kKey1: dap(1); b = 0; break;
      case kKey2: dap(2); b = 0; break;
      case kKey3: dap(3); b = 0; break;
      case kAltH: help2(); break;
      case kAltC: cc(); break;
      case kAltX: shutdown("Thanks You.....", 1);
      default: pc::dos::putch(7); break;  // the bell
    }
  }
}

void dap(int k) {
  if (k < 1 || k > 3) return;
  HE_OUTS(15, layout::current().question_rows[1 + k], ink(14), ">");
  i[m] = k;
}

void help2() {
  IMAGE_BUF saved;
  overlay(saved, start3);
}

void cc() {
  IMAGE_BUF image2;
  overlay(image2, start);
}

void try_again() {
  HE_OUTS(24, layout::current().play_again_row, ink(14), catalogue::kPlayAgainPrompt);
  for (;;) {
    int c = console_key();
    if (c < 0) continue;
    int ch = std::tolower(c);
    if (ch == 'y') return;
    if (ch == 'n') shutdown("Thanks You...", 0);
  }
}
