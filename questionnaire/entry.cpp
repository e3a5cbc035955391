// Program entry and shutdown.
#include "hangul/display.h"
#include "platform/dos.h"
#include "questionnaire/layout.h"
#include "questionnaire/program.h"
#include "questionnaire/session.h"

void program_main() {
  reset_session_data();
  if (INIT_MODE(0) != 0) {
    // Nothing was changed, so there is nothing to restore.
    pc::dos::error_message("ossendra: no VGA, EGA or Hercules graphics adapter found\n");
    pc::dos::exit(2);
  }
  layout::choose(Y_HEIGHT_MAX);
  main2();
}

void shutdown(const char* farewell, int status) {
  CLOSE_MODE();
  pc::dos::printf("%s", farewell);
  pc::dos::exit(status);
}
