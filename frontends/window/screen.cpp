#include "frontends/window/screen.h"

#include "frontends/common/palette.h"

namespace window {

namespace {

bool showing_graphics(const pc::Machine& m) {
  if (m.profile().adapter == pc::Adapter::kHercules) return m.hercules().graphics();
  return m.video_mode() != 3 && m.video_mode() != 7;
}

}  // namespace

Screen::Screen(SDL_Window* w, const Options& o) : window_(w), aspect_(o.aspect), scale_(o.scale) {
  for (int k = 0; k < 16; ++k) {
    const auto& c = frontend::kPalette[static_cast<std::size_t>(k)];
    colours_[static_cast<std::size_t>(k)] = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
  }
  hercules_lit_ = phosphor_rgb(o.phosphor);
}

Screen::~Screen() {
  if (shadow_) SDL_FreeSurface(shadow_);
}

void Screen::present(pc::Machine& m, bool waiting) {
  pending_ = m.take_frame_dirty() || pending_;
  if (!pending_ && !full_) return;
  if (!shown_ && !showing_graphics(m) && !waiting) return;
  pc::Machine::Frame f = m.visible_frame();
  if (!shown_) show(f);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  if (f.width != width_ || f.height != height_) full_ = true;

  std::array<uint32_t, 16> palette;
  bool hercules = m.profile().adapter == pc::Adapter::kHercules;
  for (std::size_t k = 0; k < 16; ++k) {
    uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
    palette[k] = SDL_MapRGB(s->format, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb));
  }
  Rect pic = letterbox(f.width, f.height, s->w, s->h, aspect_);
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
      palette[k] = 0xFF000000u | rgb;
    }
    target = shadow_;
  }

  Rect updated;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  if (full_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    Scaler::draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels),
                 target->pitch / 4, pic, 0, 0, f.width, f.height);
    updated = Rect{0, 0, s->w, s->h};
  } else {
    Rect c = changed_region(previous_, f.pixels, f.width, f.height);
    if (!c.empty())
      updated = Scaler::draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels),
                             target->pitch / 4, pic, c.x, c.y, c.x + c.w, c.y + c.h);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!updated.empty()) {
    SDL_Rect r{updated.x, updated.y, updated.w, updated.h};
    if (target != s) SDL_BlitSurface(target, &r, s, &r);
    SDL_UpdateWindowSurfaceRects(window_, &r, 1);
  }
  previous_ = std::move(f.pixels);
  width_ = f.width;
  height_ = f.height;
  pending_ = full_ = false;
}

void Screen::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  full_ = true;
}

void Screen::show(const pc::Machine::Frame& f) {
  int scale = scale_;
  if (scale <= 0) {
    SDL_Rect desk{0, 0, 1280, 960};
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
    scale = default_scale(f.width, f.height, desk.w, desk.h, aspect_);
  }
  Rect p = picture_size(f.width, f.height, scale, aspect_);
  SDL_SetWindowSize(window_, p.w, p.h);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
  full_ = true;
}

}  // namespace window
