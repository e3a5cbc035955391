// The whole of the library's state, as one value: what a fresh process
// finds (a default-constructed LibraryState), or what the library holds now.
// For harnesses that put the library back to a known point cheaply.
#pragma once

#include "hangul/display/detail/raster.h"
#include "hangul/library.h"

namespace hgl {

struct LibraryState {
  DisplayState display;
  TextWindow text_window;
  RasterScratch raster;
  FontState fonts;
  SizedText sized_text;
  int transcript_depth = 0;  // the transcript's installed sink is the front end's, not state
  LineEdit edit;
  AutomatonState automaton;
  PickerState picker;

  static LibraryState now();
  void restore() const;
};

}  // namespace hgl
