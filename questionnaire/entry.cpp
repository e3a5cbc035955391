// Program entry.
#include "hangul/display/display.h"
#include "platform/dos.h"
#include "questionnaire/layout.h"
#include "questionnaire/program.h"
#include "questionnaire/session.h"

namespace questionnaire {

Session session;

}  // namespace questionnaire

void program_main() {
  using questionnaire::session;
  session = {};  // as at process start, so that every run in one process starts alike
  if (INIT_MODE(0) != 0) {
    // Nothing was changed, so there is nothing to restore.
    pc::dos::error_message("ossendra: no VGA, EGA or Hercules graphics adapter found\n");
    pc::dos::exit(2);
  }
  session.grid = &layout::for_rows(hgl::display.Y_HEIGHT_MAX);
  questionnaire::main2(session);
}
