#include "hangul/library.h"

#include "hangul/display/detail/raster.h"

void reset_library_state() {
  hgl::display = {};
  hgl::text_window = {};
  hgl::raster = {};
  hgl::fonts = {};
  hgl::sized_text = {};
  hgl::transcript.depth = 0;  // the installed sink stays
  hgl::edit = {};
  hgl::automaton = {};
  hgl::picker = {};
}
