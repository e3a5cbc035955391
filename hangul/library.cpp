/*
 * Copies the library's global state structs into one value and assigns them back; a
 * default-constructed value stands for process start.
 */
#include "hangul/library.h"

#include "hangul/library_state.h"

namespace hgl {

LibraryState LibraryState::now() {
  // Positional initialisers: their order must match the member order of LibraryState.
  return {hgl::display,          hgl::text_window, hgl::raster,    hgl::fonts, hgl::sized_text,
          hgl::transcript.depth, hgl::edit,        hgl::automaton, hgl::picker};
}

void LibraryState::restore() const {
  hgl::display = display;
  hgl::text_window = text_window;
  hgl::raster = raster;
  hgl::fonts = fonts;
  hgl::sized_text = sized_text;
  hgl::transcript.depth = transcript_depth;
  hgl::edit = edit;
  hgl::automaton = automaton;
  hgl::picker = picker;
}

}  // namespace hgl

void reset_library_state() { hgl::LibraryState{}.restore(); }
