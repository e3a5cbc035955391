#include "frontends/window/controls.h"

#include <SDL_syswm.h>

namespace window {

// SDL gives an X11 window's title in the encoding of the C library's
// locale, which is not UTF-8 unless the process has set one (and this one
// has not): Korean came out garbled. The title goes out as UTF-8 here, in
// both the modern and the old property.
void set_x11_title(SDL_Window* w, const std::string& title) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  ::Window xw = info.info.x11.window;
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
  int n = static_cast<int>(title.size());
  for (const char* property : {"_NET_WM_NAME", "WM_NAME", "_NET_WM_ICON_NAME", "WM_ICON_NAME"})
    XChangeProperty(d, xw, XInternAtom(d, property, False), utf8, 8, PropModeReplace, bytes, n);
  XFlush(d);
}

}  // namespace window
