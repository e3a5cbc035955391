// The console key read and the shutdown sequence.
#include "questionnaire/runtime.h"

#include "platform/dos.h"

namespace questionnaire {

int console_key() {
  int c = pc::dos::getch();
  if (c != 0) return c;
  pc::dos::getch();  // the scan code
  return -1;
}

void shutdown(const char* farewell, int status) {
  CLOSE_MODE();
  pc::dos::printf("%s", farewell);
  pc::dos::exit(status);
}

}  // namespace questionnaire
