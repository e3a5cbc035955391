// The window's picture: the modelled adapter's visible frame drawn into the
// window's own surface, scaled sharply by the filling rule (layout.h) with
// even black bars, and the window's own lines over it (notice.h); only what
// changed is drawn and sent. The surface's size is read at every frame, so
// whatever size the window really has (a resize or full-screen request the
// desktop refused) is filled correctly.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/window/layout.h"
#include "frontends/window/notice.h"
#include "frontends/window/window.h"
#include "platform/machine.h"

namespace window {

class Screen {
 public:
  Screen(SDL_Window* w, const Options& o);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Shows what changed since the last call. Until the program has entered
  // a graphics mode or waits for a key (`waiting`) the window stays hidden,
  // so that it opens at the size of the picture the program uses.
  void present(pc::Machine& m, bool waiting);
  // Shows a frame that is not the machine's (the text screen left at the
  // end of the run); `lit_only`: only colour 15 shows, as on Hercules.
  void present_frame(pc::Machine::Frame f, bool lit_only);
  // Everything is drawn anew at the next present (expose, resize).
  void invalidate() { full_ = true; }
  void toggle_fullscreen();
  bool fullscreen() const;
  // The rule the picture fills the window by, changed while it runs.
  Fill fill() const { return fill_; }
  int fixed_scale() const { return scale_; }
  Aspect aspect() const { return aspect_; }
  void set_aspect(Aspect a);
  Phosphor phosphor() const { return phosphor_; }
  void set_phosphor(Phosphor p);  // --scale=N until the rule is changed; 0 otherwise
  bool shown() const { return shown_; }
  void set_fill(Fill f);
  // The lines drawn over the picture (none: the picture alone).
  void set_overlay(Overlay o);
  // The window's size when it was last neither full screen nor maximised
  // (0 x 0 when it never was).
  void normal_size(int& w, int& h) const;

 private:
  void show(const pc::Machine::Frame& f);
  void draw(pc::Machine::Frame f, bool lit_only);

  void draw_overlay(SDL_Surface* target, Rect pic, Rect& updated);

  SDL_Window* window_;
  Aspect aspect_;
  Fill fill_;
  int scale_;
  int start_w_, start_h_;  // the size kept from the last run, 0: none
  bool start_fullscreen_;
  Scaler scaler_;
  Overlay overlay_;
  OverlayImage overlay_image_;
  int overlay_for_w_ = -1, overlay_for_h_ = -1, overlay_for_scale_ = -1;
  int normal_w_ = 0, normal_h_ = 0;
  std::array<uint32_t, 16> colours_{};
  Phosphor phosphor_;
  uint32_t hercules_lit_ = 0xFFFFFF;
  SDL_Surface* shadow_ = nullptr;
  std::vector<uint8_t> previous_;
  int width_ = 0, height_ = 0;         // the frame last drawn
  int surface_w_ = 0, surface_h_ = 0;  // the window's surface then
  bool pending_ = true, full_ = true, shown_ = false;
};

}  // namespace window
