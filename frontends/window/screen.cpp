/*
 * Paints frames into an SDL window and redraws only what differs from the frame before. present
 * and present_frame both end in draw, which opens the window on its first call, scales the picture
 * into a 32-bit surface, lays the overlay on top and sends one rectangle to the screen. The
 * setters do not paint: they change state and raise full_, which makes the next draw start from a
 * black surface.
 */
#include "frontends/window/screen.h"

#include "frontends/common/palette.h"

#include <algorithm>

namespace window {

namespace {

bool showing_graphics(const pc::Machine& m) {
  // On Hercules the adapter itself is asked and the video mode number is not looked at; elsewhere
  // modes 3 and 7 count as text and every other mode as graphics.
  if (m.profile().adapter == pc::Adapter::kHercules) return m.hercules().graphics();
  return m.video_mode() != 3 && m.video_mode() != 7;
}

}  // namespace

Screen::Screen(SDL_Window* w, const Options& o)
    : window_(w),
      aspect_(o.aspect),
      fill_(o.fill),
      scale_(o.scale),
      start_w_(o.window_w),
      start_h_(o.window_h),
      start_fullscreen_(o.fullscreen),
      phosphor_(o.phosphor) {
  for (int k = 0; k < 16; ++k) {
    const auto& c = frontend::kPalette[static_cast<std::size_t>(k)];
    // Kept as 0xRRGGBB whatever the display's format; draw maps the colours to the surface it
    // finds each time.
    colours_[static_cast<std::size_t>(k)] = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
  }
  hercules_lit_ = phosphor_rgb(o.phosphor);
}

Screen::~Screen() {
  if (shadow_) SDL_FreeSurface(shadow_);
}

void Screen::present(pc::Machine& m, bool waiting) {
  // The machine's flag is taken first, since the other order would skip the call whenever pending_
  // was already set. pending_ keeps a change seen while the window is still hidden.
  pending_ = m.take_frame_dirty() || pending_;
  if (!pending_ && !full_) return;
  if (!shown_ && !showing_graphics(m) && !waiting) return;
  draw(m.visible_frame(), m.profile().adapter == pc::Adapter::kHercules);
}

void Screen::present_frame(pc::Machine::Frame f, bool lit_only) {
  pending_ = true;
  draw(std::move(f), lit_only);
}

void Screen::draw(pc::Machine::Frame f, bool hercules) {
  // Opening the window sets its size, so this comes before the surface is fetched.
  if (!shown_) show(f);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  // The size to open at next time is the last one the window had on its own.
  if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)))
    SDL_GetWindowSize(window_, &normal_w_, &normal_h_);
  // A partial redraw is valid only if previous_ has the same dimensions and the surface still
  // holds the last picture, so a change in either size forces a full one.
  if (f.width != width_ || f.height != height_ || s->w != surface_w_ || s->h != surface_h_) full_ = true;

  std::array<uint32_t, 16> palette;
  for (std::size_t k = 0; k < 16; ++k) {
    // In the Hercules case colour 15 takes the phosphor's colour and the other fifteen are black.
    uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
    palette[k] = SDL_MapRGB(s->format, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb));
  }
  Rect pic = letterbox(f.width, f.height, s->w, s->h, aspect_, fill_, scale_);
  SDL_Surface* target = s;
  if (s->format->BytesPerPixel != 4) {
    // An unusual display depth: draw in 32 bits and let SDL convert.
    if (!shadow_ || shadow_->w != s->w || shadow_->h != s->h) {
      if (shadow_) SDL_FreeSurface(shadow_);
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
      // A new shadow surface holds none of the earlier picture, so a partial draw would leave the
      // rest black.
      full_ = true;
    }
    if (!shadow_) return;
    for (std::size_t k = 0; k < 16; ++k) {
      uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
      palette[k] = 0xFF000000u | rgb;
    }
    target = shadow_;
  }

  Rect updated;
  // Some surfaces have valid pixels only while locked, so target->pixels is read after this, and
  // the overlay is painted before the unlock.
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  if (full_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    scaler_.draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels), target->pitch / 4,
                 pic, 0, 0, f.width, f.height);
    updated = Rect{0, 0, s->w, s->h};
  } else {
    // The changed region is in frame pixels; the scaler returns the surface rectangle it covered.
    // With no change, updated stays empty and nothing is sent unless the overlay adds to it.
    Rect c = changed_region(previous_, f.pixels, f.width, f.height);
    if (!c.empty())
      updated = scaler_.draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels),
                             target->pitch / 4, pic, c.x, c.y, c.x + c.w, c.y + c.h);
  }
  draw_overlay(target, pic, updated);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!updated.empty()) {
    SDL_Rect r{updated.x, updated.y, updated.w, updated.h};
    if (target != s) SDL_BlitSurface(target, &r, s, &r);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  previous_ = std::move(f.pixels);
  width_ = f.width;
  height_ = f.height;
  surface_w_ = s->w;
  surface_h_ = s->h;
  // Cleared only once a frame has gone through: the early returns above leave both flags set, so
  // the next present tries again.
  pending_ = full_ = false;
}

// Adds the overlay to a target that is already locked and has 32-bit pixels, and widens updated so
// that the caller sends the panel as well.
void Screen::draw_overlay(SDL_Surface* target, Rect pic, Rect& updated) {
  const int scale = overlay_scale(pic.h);
  // The layout is kept until the surface size or text scale changes. set_overlay stores -1 as the
  // width, which no surface has, to force a new one.
  if (target->w != overlay_for_w_ || target->h != overlay_for_h_ || scale != overlay_for_scale_) {
    overlay_image_ = layout_overlay(overlay_, target->w, target->h, scale);
    overlay_for_w_ = target->w;
    overlay_for_h_ = target->h;
    overlay_for_scale_ = scale;
  }
  const OverlayImage& o = overlay_image_;
  if (o.w <= 0 || o.h <= 0) return;
  // Drawn again over whatever part of the picture under it was drawn.
  const bool touched = full_ || (!updated.empty() && updated.x < o.x + o.w && o.x < updated.x + updated.w &&
                                 updated.y < o.y + o.h && o.y < updated.y + updated.h);
  if (!touched) return;
  const uint32_t ink = SDL_MapRGB(target->format, 0xFF, 0xFF, 0xFF);
  const uint32_t panel = SDL_MapRGB(target->format, 0x20, 0x20, 0x30);
  for (int y = 0; y < o.h; ++y) {
    auto* row =
        static_cast<uint32_t*>(target->pixels) + static_cast<std::ptrdiff_t>(o.y + y) * (target->pitch / 4) + o.x;
    for (int x = 0; x < o.w; ++x) row[x] = o.ink[static_cast<std::size_t>(y * o.w + x)] ? ink : panel;
  }
  // One rectangle is sent per frame, so the two are joined into the smallest that holds both: x
  // 0..100 and x 300..400 become x 0..400.
  if (updated.empty()) {
    updated = Rect{o.x, o.y, o.w, o.h};
  } else {
    const int x0 = std::min(updated.x, o.x), y0 = std::min(updated.y, o.y);
    const int x1 = std::max(updated.x + updated.w, o.x + o.w), y1 = std::max(updated.y + updated.h, o.y + o.h);
    updated = Rect{x0, y0, x1 - x0, y1 - y0};
  }
}

void Screen::set_overlay(Overlay o) {
  // Setting the same lines again costs no redraw, so callers may do it at every frame.
  if (o == overlay_) return;
  overlay_ = std::move(o);
  overlay_for_w_ = -1;  // laid out anew
  full_ = true;         // and what the old lines covered shown again
}

void Screen::set_aspect(Aspect a) {
  aspect_ = a;
  full_ = true;
}

void Screen::set_phosphor(Phosphor p) {
  phosphor_ = p;
  hercules_lit_ = phosphor_rgb(p);
  full_ = true;
}

void Screen::set_fill(Fill f) {
  fill_ = f;
  scale_ = 0;  // a fixed --scale gives way to the rule chosen
  full_ = true;
}

void Screen::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  full_ = true;
}

bool Screen::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Screen::normal_size(int& w, int& h) const {
  w = normal_w_;
  h = normal_h_;
}

// Sizes, centres and maps the window for its first frame. The size is worked out once with the
// borders known so far and again if they turn up after mapping.
void Screen::show(const pc::Machine::Frame& f) {
  // The usable area of the display the window opens on, and the
  // decorations the desktop puts around it (none without a window manager).
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable{0, 0, 1280, 960};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  // The first rule that applies wins: a fixed scale, the size kept from the last run, the fit
  // rule, then the opening scale. With 1280 usable and 10 of borders, a kept width of 2000 becomes
  // 1270, and one of 20 becomes 64.
  auto size_for = [&](int bw, int bh) {
    if (scale_ > 0) return picture_size(f.width, f.height, scale_, aspect_);
    if (start_w_ > 0 && start_h_ > 0)
      return Rect{0, 0, std::clamp(start_w_, 64, std::max(64, usable.w - bw)),
                  std::clamp(start_h_, 48, std::max(48, usable.h - bh))};
    if (fill_ == Fill::kFit)
      return fitted_size(f.width, f.height, std::max(1, usable.w - bw), std::max(1, usable.h - bh), aspect_);
    return picture_size(f.width, f.height, opening_scale(f.width, f.height, usable.w, usable.h, bw, bh, aspect_),
                        aspect_);
  };
  auto borders = [&](int& bw, int& bh) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    bw = left + right;
    bh = top + bottom;
    return bw + bh > 0;
  };
  int bw = 0, bh = 0;
  borders(bw, bh);
  Rect p = size_for(bw, bh);
  SDL_SetWindowSize(window_, p.w, p.h);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  SDL_ShowWindow(window_);
  // A window manager tells the decorations' size only once the window is
  // mapped (X11's _NET_FRAME_EXTENTS): wait for it a moment, and shrink the
  // window if it then no longer fits.
  if (bw + bh == 0) {
    // At most 20 rounds of 10 ms, so a desktop without decorations delays the start by about 0.2
    // s. Pumping events lets SDL take in the window manager's answer.
    for (int k = 0; k < 20 && !borders(bw, bh); ++k) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    if (Rect q = size_for(bw, bh); q.w != p.w || q.h != p.h) {
      SDL_SetWindowSize(window_, q.w, q.h);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
  }
  // Full screen comes after the windowed size is set, so that leaving it has a sensible size to
  // return to.
  if (start_fullscreen_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_RaiseWindow(window_);
  shown_ = true;
  full_ = true;
}

}  // namespace window
