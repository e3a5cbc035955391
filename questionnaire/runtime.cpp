// The console key read and the shutdown sequence.
#include "questionnaire/runtime.h"

#include <string_view>

#include "platform/dos.h"
#include "platform/machine.h"

namespace questionnaire {

int console_key() {
  int c = pc::dos::getch();
  if (c != 0) return c;
  // Left unread, this code would be returned by the next call as if it were a character.
  pc::dos::getch();  // the scan code
  return -1;
}

// Builds the name in a local buffer without allocating, so the view handed to the host is valid
// only during the call. kNames must keep the order of Prompt, whose value indexes it.
void announce(Prompt prompt, int number) noexcept {
  static constexpr const char* kNames[] = {"title",   "name",      "sex",      "blood",  "pager",
                                           "overlay", "interlude", "question", "report", "play-again"};
  pc::Machine& m = pc::machine();
  if (!m.host()) return;
  // The numbers are 1 to 12: one or two digits.
  char name[24];
  int n = 0;
  for (const char* c = kNames[static_cast<int>(prompt)]; *c;) name[n++] = *c++;
  // Zero means no suffix; 12 appends a space, then '1' and '2'.
  if (number > 0) {
    name[n++] = ' ';
    if (number >= 10) name[n++] = static_cast<char>('0' + number / 10);
    name[n++] = static_cast<char>('0' + number % 10);
  }
  m.host()->prompt(m, std::string_view(name, static_cast<std::size_t>(n)));
}

void shutdown(const char* farewell, int status) {
  CLOSE_MODE();
  // The "%s" keeps any percent sign in the farewell literal.
  pc::dos::printf("%s", farewell);
  pc::dos::exit(status);
}

}  // namespace questionnaire
