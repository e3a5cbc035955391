/*
 * Turns machine frames into pixels on an SDL window and sends the rectangle that changed, or the
 * whole surface when full_ is set. present decides whether a frame is due, draw compares it with
 * previous_ and scales it into the surface, and show sizes and opens the window on the first draw.
 * pending_ and full_ are cleared only at the end of draw, so a draw that gives up early is tried
 * again at the next present.
 */
#include "frontends/window/screen.h"

#include "frontends/common/palette.h"

#include <algorithm>

namespace window {

namespace {

bool showing_graphics(const pc::Machine& m) {
  if (m.profile().adapter == pc::Adapter::kHercules) return m.hercules().graphics();
  // BIOS modes 3 and 7 are text modes; on Hercules the card's own state is asked instead.
  return m.video_mode() != 3 && m.video_mode() != 7;
}

}  // namespace

Screen::Screen(SDL_Window* w, const Options& o) : window_(w), aspect_(o.aspect), fill_(o.fill), scale_(o.scale) {
  for (int k = 0; k < 16; ++k) {
    const auto& c = frontend::kPalette[static_cast<std::size_t>(k)];
    colours_[static_cast<std::size_t>(k)] = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
  }
  hercules_lit_ = phosphor_rgb(o.phosphor);
}

Screen::~Screen() {
  // The window's surface belongs to SDL, so only the shadow is freed here.
  if (shadow_) SDL_FreeSurface(shadow_);
}

void Screen::present(pc::Machine& m, bool waiting) {
  // take_frame_dirty stands first so that it is called even when pending_ is already set.
  pending_ = m.take_frame_dirty() || pending_;
  if (!pending_ && !full_) return;
  // pending_ survives this return, so a change made while the window is hidden still gets drawn
  // later.
  if (!shown_ && !showing_graphics(m) && !waiting) return;
  draw(m.visible_frame(), m.profile().adapter == pc::Adapter::kHercules);
}

void Screen::present_frame(pc::Machine::Frame f, bool lit_only) {
  pending_ = true;
  draw(std::move(f), lit_only);
}

void Screen::draw(pc::Machine::Frame f, bool hercules) {
  // This must come before the surface is fetched: resizing a window invalidates the surface SDL
  // gave out for it.
  if (!shown_) show(f);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  // changed_region needs two frames of one size, so a new frame size must take the full path; a
  // new surface size moves the picture.
  if (f.width != width_ || f.height != height_ || s->w != surface_w_ || s->h != surface_h_) full_ = true;

  std::array<uint32_t, 16> palette;
  for (std::size_t k = 0; k < 16; ++k) {
    uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
    palette[k] = SDL_MapRGB(s->format, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb));
  }
  Rect pic = letterbox(f.width, f.height, s->w, s->h, aspect_, fill_);
  SDL_Surface* target = s;
  if (s->format->BytesPerPixel != 4) {
    // An unusual display depth: draw in 32 bits and let SDL convert.
    if (!shadow_ || shadow_->w != s->w || shadow_->h != s->h) {
      if (shadow_) SDL_FreeSurface(shadow_);
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
      full_ = true;
    }
    if (!shadow_) return;
    for (std::size_t k = 0; k < 16; ++k) {
      uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
      // XRGB8888 has a fixed layout, so the packed colour goes in without SDL_MapRGB.
      palette[k] = 0xFF000000u | rgb;
    }
    target = shadow_;
  }

  Rect updated;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  if (full_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    Scaler::draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels), target->pitch / 4,
                 pic, 0, 0, f.width, f.height);
    updated = Rect{0, 0, s->w, s->h};
  } else {
    Rect c = changed_region(previous_, f.pixels, f.width, f.height);
    if (!c.empty())
      updated = Scaler::draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels),
                             target->pitch / 4, pic, c.x, c.y, c.x + c.w, c.y + c.h);
  }
  // SDL does not allow blitting from a locked surface, so the unlock comes before the blit below.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!updated.empty()) {
    SDL_Rect r{updated.x, updated.y, updated.w, updated.h};
    if (target != s) SDL_BlitSurface(target, &r, s, &r);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  // Moved only once the drawing is done, since both paths above read f.pixels.
  previous_ = std::move(f.pixels);
  width_ = f.width;
  height_ = f.height;
  surface_w_ = s->w;
  surface_h_ = s->h;
  pending_ = full_ = false;
}

void Screen::toggle_fullscreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test sees the mode set below.
  bool on = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  full_ = true;
}

void Screen::show(const pc::Machine::Frame& f) {
  // The usable area of the display the window opens on, and the
  // decorations the desktop puts around it (none without a window manager).
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect usable{0, 0, 1280, 960};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  auto size_for = [&](int bw, int bh) {
    // A scale given in the options wins over the fill mode and is not checked against the display.
    if (scale_ > 0) return picture_size(f.width, f.height, scale_, aspect_);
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
  // Sized and placed while still hidden, so that the window does not appear at its creation size
  // first.
  SDL_SetWindowSize(window_, p.w, p.h);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  SDL_ShowWindow(window_);
  // A window manager tells the decorations' size only once the window is
  // mapped (X11's _NET_FRAME_EXTENTS): wait for it a moment, and shrink the
  // window if it then no longer fits.
  if (bw + bh == 0) {
    // At most 20 rounds of 10 ms, about 200 ms, when no decorations are ever reported.
    for (int k = 0; k < 20 && !borders(bw, bh); ++k) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
    // With 1280x960 usable, a 640x480 picture first opens at scale 2; a 30-pixel title bar makes
    // that 990 high, so it drops to scale 1.
    if (Rect q = size_for(bw, bh); q.w != p.w || q.h != p.h) {
      SDL_SetWindowSize(window_, q.w, q.h);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
  }
  SDL_RaiseWindow(window_);
  shown_ = true;
  full_ = true;
}

}  // namespace window
