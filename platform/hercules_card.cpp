#include "platform/hercules_card.h"

#include <algorithm>

namespace pc {

void HerculesCard::out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3B4: crtc_.address = value & 31; break;
    case 0x3B5:
      crtc_.registers[crtc_.address] = value;
      registers_changed_ = true;
      break;
    case 0x3B8:
      regs_.display_mode_control = value;
      registers_changed_ = true;
      break;
    case 0x3BF: regs_.configuration = value; break;
    default: break;
  }
}

uint8_t HerculesCard::in(uint16_t port) const {
  switch (port) {
    case 0x3B5: return crtc_.registers[crtc_.address];
    case 0x3BA: return 0x00;  // status: no retrace modelled
    default: return 0xFF;
  }
}

void HerculesCard::set_text_mode() {
  // The monochrome BIOS's 80 x 25 text values.
  static constexpr uint8_t kText[16] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                        0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
  regs_.display_mode_control = 0x00;
  for (std::size_t r = 0; r < 16; ++r) crtc_.registers[r] = kText[r];
  regs_.display_mode_control = 0x28;  // video on, blink, text
  // The BIOS clears the text page (B000h) with blank attribute cells; in
  // graphics terms the memory reads as zero.
  std::fill(mem_.begin(), mem_.begin() + 0x1000, 0);
  wrote(0, 0x1000);
  registers_changed_ = true;
}

int HerculesCard::visible_width() const {
  if (!graphics()) return 720;
  return crtc_.registers[Crtc6845::kHorizontalDisplayed] * 16;
}

int HerculesCard::visible_height() const {
  if (!graphics()) return 350;
  return crtc_.registers[Crtc6845::kVerticalDisplayed] * (crtc_.registers[Crtc6845::kMaxScanLine] + 1);
}

// Whether `count` bytes from `off` run past the end of video memory. Written
// so that no count, however large, overflows the sum.
static bool wraps(uint16_t off, std::size_t count) { return count > HerculesCard::kMemoryBytes - off; }

// Each string instruction: at span speed when it ends before the stop,
// otherwise as its single accesses.
void HerculesCard::store_string(uint16_t off, uint8_t v, std::size_t count) {
  if (!whole(count)) {
    for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(off + k), v);
    return;
  }
  wrote_at(off, count);
  if (!wraps(off, count)) std::memset(mem_.data() + off, v, count);
  else
    for (std::size_t k = 0; k < count; ++k) mem_[static_cast<uint16_t>(off + k)] = v;
}

void HerculesCard::move_string(uint16_t dst, uint16_t src, std::size_t count) {
  if (!whole(2 * count)) {
    for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(dst + k), read(static_cast<uint16_t>(src + k)));
    return;
  }
  wrote_at(dst, count);
  if (!wraps(dst, count) && !wraps(src, count) && (dst <= src || static_cast<std::size_t>(dst - src) >= count))
    std::memmove(mem_.data() + dst, mem_.data() + src, count);
  else
    for (std::size_t k = 0; k < count; ++k) mem_[static_cast<uint16_t>(dst + k)] = mem_[static_cast<uint16_t>(src + k)];
}

void HerculesCard::move_string_backward(uint16_t dst, uint16_t src, std::size_t count) {
  if (!whole(2 * count)) {
    for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(dst - k), read(static_cast<uint16_t>(src - k)));
    return;
  }
  // Downwards from dst: the addresses dst - count + 1 .. dst, maybe wrapped.
  wrote_at(static_cast<uint16_t>(dst - (count - 1)), count);
  for (std::size_t k = 0; k < count; ++k) mem_[static_cast<uint16_t>(dst - k)] = mem_[static_cast<uint16_t>(src - k)];
}

void HerculesCard::read_string(uint16_t src, uint8_t* dst, std::size_t count) {
  if (!whole(count)) {
    for (std::size_t k = 0; k < count; ++k) dst[k] = read(static_cast<uint16_t>(src + k));
    return;
  }
  if (!wraps(src, count)) {
    std::memcpy(dst, mem_.data() + src, count);
    return;
  }
  for (std::size_t k = 0; k < count; ++k) dst[k] = mem_[static_cast<uint16_t>(src + k)];
}

void HerculesCard::write_string(uint16_t dst, const uint8_t* src, std::size_t count) {
  if (!whole(count)) {
    for (std::size_t k = 0; k < count; ++k) write(static_cast<uint16_t>(dst + k), src[k]);
    return;
  }
  wrote_at(dst, count);
  if (!wraps(dst, count)) std::memcpy(mem_.data() + dst, src, count);
  else
    for (std::size_t k = 0; k < count; ++k) mem_[static_cast<uint16_t>(dst + k)] = src[k];
}

}  // namespace pc
