// The Hercules monochrome graphics card: 64 KiB of video memory at segment
// B000h, a 6845 CRTC behind ports 3B4h/3B5h and the mode-control port 3B8h.
// In graphics mode the picture is scanned out of four interleaved banks of
// 2000h bytes: pixel line L starts at 2000h * (L mod 4) + bytes_per_line * (L div 4).
//
// As the planar adapter does, the card keeps the virtual time of its
// accesses and calls its machine's instant hook at the access that reaches
// the stop; a string instruction runs at span speed when it ends before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/bus_stop.h"
#include "platform/video_guard.h"
#include "platform/written_memory.h"

namespace pc {

// The 6845 CRT controller's registers: the address register at 3B4h selects
// which of them 3B5h reaches.
struct Crtc6845 {
  enum Index : uint8_t {
    kHorizontalTotal = 0,
    kHorizontalDisplayed = 1,
    kHorizontalSyncPosition = 2,
    kSyncWidth = 3,
    kVerticalTotal = 4,
    kVerticalTotalAdjust = 5,
    kVerticalDisplayed = 6,
    kVerticalSyncPosition = 7,
    kInterlaceMode = 8,
    kMaxScanLine = 9,
  };
  uint8_t address = 0;
  std::array<uint8_t, 32> registers{};
};

// The card's own registers, as the data sheet names them.
struct HerculesRegisters {
  uint8_t display_mode_control = 0;  // 3B8h: bit 1 graphics, bit 3 video on, bit 5 blink, bit 7 page 1 shown
  uint8_t configuration = 0;         // 3BFh: bit 0 allows graphics, bit 1 maps page 1
};

class HerculesCard {
 public:
  static constexpr std::size_t kMemoryBytes = 0x10000;
  static constexpr uint8_t kModeGraphics = 0x02;
  static constexpr uint8_t kModeVideoOn = 0x08;

  HerculesCard() = default;

  bool handles_port(uint16_t port) const { return port >= 0x3B4 && port <= 0x3BF; }
  void out(uint16_t port, uint8_t value);
  uint8_t in(uint16_t port) const;

  // What the BIOS does for mode 7: text CRTC values, video on, text mode.
  void set_text_mode();

  uint8_t read(uint16_t off) {
    ++accesses_;
    const uint8_t v = mem_[off];
    passed();
    return v;
  }
  void write(uint16_t off, uint8_t v) {
    ++accesses_;
    wrote(off, off + 1u);
    mem_[off] = v;
    passed();
  }
  void store_string(uint16_t off, uint8_t v, std::size_t count);
  void move_string(uint16_t dst, uint16_t src, std::size_t count);
  void move_string_backward(uint16_t dst, uint16_t src, std::size_t count);
  void read_string(uint16_t src, uint8_t* dst, std::size_t count);
  void write_string(uint16_t dst, const uint8_t* src, std::size_t count);

  void clear_memory() {
    std::memset(mem_.data(), 0, sizeof mem_);
    wrote(0, kMemoryBytes);
  }

  // Bus time, its stop and the hook, as on the planar adapter.
  void set_access_cost(uint64_t access_ns) { access_ns_ = access_ns; }
  uint64_t bus_ns() const { return bus_ns_; }
  void set_stop(uint64_t stop_ns) { instants_.stop_ns = stop_ns; }
  using InstantHook = BusStop::Hook;
  void set_instant_hook(InstantHook hook, void* context) {
    instants_.hook = hook;
    instants_.context = context;
  }

  const Crtc6845& crtc() const { return crtc_; }
  const HerculesRegisters& registers() const { return regs_; }
  uint8_t crtc(int index) const { return crtc_.registers[static_cast<std::size_t>(index & 31)]; }
  uint8_t mode_control() const { return regs_.display_mode_control; }
  // The configuration switch (3BFh). The model keeps all 64 KiB addressable
  // whatever it holds; it is kept so tests can see what a program wrote.
  uint8_t config() const { return regs_.configuration; }
  bool graphics() const { return regs_.display_mode_control & kModeGraphics; }
  bool video_on() const { return regs_.display_mode_control & kModeVideoOn; }

  // Visible picture as the CRTC is programmed: width from the horizontal
  // displayed register (16 pixels per character clock in graphics mode),
  // height from vertical displayed times scan lines per row.
  int visible_width() const;
  int visible_height() const;
  int bytes_per_line() const { return crtc_.registers[Crtc6845::kHorizontalDisplayed] * 2; }
  // Offset of the first byte of scan line `line` in the interleaved layout.
  uint16_t line_offset(int line) const {
    return static_cast<uint16_t>(0x2000 * (line & 3) + bytes_per_line() * (line >> 2));
  }
  bool pixel(int x, int line) const {
    return (mem_[static_cast<uint16_t>(line_offset(line) + x / 8)] >> (7 - (x & 7))) & 1;
  }

  uint8_t byte(uint16_t off) const { return mem_[off]; }
  const uint8_t* memory() const { return mem_.data(); }
  void set_byte(uint16_t off, uint8_t v) {
    mem_[off] = v;
    wrote(off, off + 1u);
  }
  uint64_t accesses() const { return accesses_; }
  // Whether a register that shapes the picture (CRTC, mode control) was
  // written since the last call.
  bool take_registers_changed() { return std::exchange(registers_changed_, false); }
  // The addresses written since the last call (all of them at first).
  // Every path that stores into mem_ marks what it stores through wrote().
  WrittenMemory take_written() { return written_.take(); }

 private:
  [[maybe_unused]] VideoGuard guard_before_;
  std::array<uint8_t, kMemoryBytes> mem_{};
  [[maybe_unused]] VideoGuard guard_after_;
  Crtc6845 crtc_;
  HerculesRegisters regs_;
  uint64_t accesses_ = 0;
  bool registers_changed_ = true;
  WrittenMemory written_ = [] {
    WrittenMemory all;
    all.add_all();
    return all;
  }();
  // Addresses [first, last) were written (a range that wraps: all of them).
  void wrote(std::size_t first, std::size_t last) { written_.add(first, last); }
  void wrote_at(uint16_t off, std::size_t count) {
    if (count == 0) return;
    if (count > kMemoryBytes - off) wrote(0, kMemoryBytes);
    else wrote(std::size_t{off}, off + count);
  }
  uint64_t bus_ns_ = 0;
  uint64_t access_ns_ = 1'000;
  BusStop instants_;
  void passed() {
    bus_ns_ += access_ns_;
    if (bus_ns_ >= instants_.stop_ns) [[unlikely]]
      reach_stop();
  }
  [[gnu::noinline]] void reach_stop() {
    if (instants_.hook) instants_.hook(instants_.context);
  }
  // Whether `accesses` more end before the stop; if so they are counted.
  bool whole(std::size_t accesses) {
    if (bus_ns_ + accesses * access_ns_ >= instants_.stop_ns) return false;
    accesses_ += accesses;
    bus_ns_ += accesses * access_ns_;
    return true;
  }
};

}  // namespace pc
