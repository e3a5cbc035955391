/*
 * Runs a modelled PC on virtual time: it answers port reads, BIOS interrupts and DOS runtime
 * calls, and turns video memory into a picture. Calls that move the machine's own clock end in
 * tick, which runs the host once the instant it named has come, or else resets the adapters'
 * stops. int86 copies the registers, lets a service work on the installed Machine and hands the
 * changed copy back. Output goes to the host, keystrokes come from it, and changes to the picture
 * are collected separately for each of three readers.
 */
#include "platform/machine.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/bios.h"

namespace pc {

// Null until a machine is installed. machine() dereferences it without a test, so int86 may only
// be called while one is.
Installed installed;

// False, with errno set, when the bytes could not all be written.
static bool write_fd(int fd, std::string_view bytes) {
  // A write may take only part of the bytes, so the loop sends the rest; a signal that interrupts
  // it just means another try. A return of 0 sets no errno, hence the EIO.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Unbuffered, as the console is: the bell must sound when it is written.
void Host::standard_output(Machine& m, std::string_view bytes) {
  if (!write_fd(output_fd, bytes)) m.console_failed(output_fd == 1 ? 1 : 2, errno);
}
void Host::standard_error(Machine& m, std::string_view bytes) {
  if (!write_fd(2, bytes)) m.console_failed(2, errno);
}

// --- heap ---------------------------------------------------------------------

Heap::~Heap() {
  for (auto& [p, size] : blocks_) ::operator delete(p);
}

void* Heap::allocate(std::size_t bytes) {
  // The overhead counts against the limit too: a request for 100 bytes costs 116. A request for 0
  // bytes still gets a block of its own and costs 16.
  std::size_t cost = bytes + kBlockOverhead;
  if (bytes > 0xFFFF || in_use_ + cost > limit_) return nullptr;
  void* p = ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
  if (!p) return nullptr;
  blocks_.emplace(p, cost);
  in_use_ += cost;
  return p;
}

void Heap::release(void* p) {
  if (!p) return;
  // The lookup comes first, so an unknown pointer throws before the total or the memory is
  // touched. What is given back is the recorded cost, overhead included.
  auto it = blocks_.find(p);
  if (it == blocks_.end()) throw std::logic_error("heap: release of a block it never gave out");
  in_use_ -= it->second;
  blocks_.erase(it);
  ::operator delete(p);
}

// --- machine --------------------------------------------------------------------

Machine::Machine(Profile profile, ClockCosts costs) : profile_(profile), clock_(costs) {
  planar_ports_ = profile_.adapter == Adapter::kVga || profile_.adapter == Adapter::kEga;
  // The adapters keep the time of their accesses and OUTs, and stop at the
  // host's instants.
  planar_.set_costs(clock_.costs().video_access_ns, clock_.costs().port_write_ns);
  hercules_.set_access_cost(clock_.costs().video_access_ns);
  planar_.set_instant_hook([](void* m) { static_cast<Machine*>(m)->reach_instant(); }, this);
  hercules_.set_instant_hook([](void* m) { static_cast<Machine*>(m)->reach_instant(); }, this);
  // At power-on the BIOS leaves the machine in its text mode.
  if (profile_.adapter == Adapter::kHercules) {
    hercules_.set_text_mode();
    video_mode_ = 7;
  } else {
    video_mode_ = profile_.mono_display ? 7 : 3;
  }
}

void Machine::out_other(uint16_t port, uint8_t value) {
  if (profile_.adapter == Adapter::kHercules && hercules_.handles_port(port)) hercules_.out(port, value);
}

uint8_t Machine::in(uint16_t port) {
  // A port read costs the same time as an OUT. A port that no adapter answers reads as 0xFF.
  clock_.advance(clock_.costs().port_write_ns);
  uint8_t v = 0xFF;
  if (profile_.adapter == Adapter::kHercules) v = hercules_.handles_port(port) ? hercules_.in(port) : 0xFF;
  else if (profile_.adapter != Adapter::kCga && planar_.handles_port(port)) v = planar_.in(port);
  tick();
  return v;
}

void Machine::set_host(Host* host) {
  host_ = host;
  // Without a host the instant is kNoInstant; reach_instant relies on that, since it uses host_
  // without a test.
  instant_ns_ = host_ ? host_->next_instant(*this) : Host::kNoInstant;
  arm();
}

void Machine::reach_instant() {
  // The host may name an instant that has already come (one it missed
  // while the clock jumped, in a delay): it runs once, then names the next.
  instant_ns_ = Host::kNoInstant;
  // With the old instant cleared and the stops moved away, a host whose tick moves the clock does
  // not enter here again for the same instant.
  arm();
  host_->tick(*this);
  instant_ns_ = host_->next_instant(*this);
  arm();
}

void Machine::arm() {
  // Each adapter stops once its own bus time has covered what is left to
  // the instant; with one adapter drawing, that is the instant itself.
  const uint64_t now = now_ns();
  // With the instant at 5000 and the clock at 4200, 800 ns are left, so an adapter whose bus time
  // is 3000 stops at 3800. An instant already past leaves 0. The sum is held at UINT64_MAX,
  // because with kNoInstant it would otherwise wrap round to an early stop.
  const uint64_t left = instant_ns_ > now ? instant_ns_ - now : 0;
  auto stop = [left](uint64_t bus) { return bus > UINT64_MAX - left ? UINT64_MAX : bus + left; };
  planar_.set_stop(stop(planar_.bus_ns()));
  hercules_.set_stop(stop(hercules_.bus_ns()));
}

bool Machine::mode_exists(uint8_t mode) const {
  switch (profile_.adapter) {
    case Adapter::kVga:
      return mode == 0x03 || mode == 0x07 || mode == 0x0D || mode == 0x0E || mode == 0x10 || mode == 0x12 ||
             (mode == 0x29 && profile_.has_mode_29h);
    case Adapter::kEga:
      return mode == 0x0D || mode == 0x0E || mode == 0x10 || mode == (profile_.mono_display ? 0x07 : 0x03);
    case Adapter::kHercules: return mode == 0x07;
    case Adapter::kCga: return mode == 0x03;
  }
  return false;
}

void Machine::bios_set_mode(uint8_t al) {
  // Bit 7 is a flag and not part of the mode number: 8Dh sets mode 0Dh and keeps the video memory.
  uint8_t mode = al & 0x7F;
  bool keep_memory = al & 0x80;
  // An EGA set up for a monochrome display gives its monochrome text mode
  // when a program asks for the colour one (and the other way round): the
  // text a program prints next must be visible on the monitor it has.
  if (profile_.adapter == Adapter::kEga && (mode == 0x03 || mode == 0x07)) mode = profile_.mono_display ? 0x07 : 0x03;
  if (!mode_exists(mode)) return;  // the BIOS ignores a mode it does not have
  video_mode_ = mode;
  // Makes the next take_frame_dirty count all of the memory as written, even where the mode set
  // kept it.
  mode_dirty_ = true;
  if (profile_.adapter == Adapter::kHercules) {
    hercules_.set_text_mode();
    return;
  }
  planar_.reset_registers();
  if (!keep_memory) planar_.clear_memory();
}

// --- keyboard ---------------------------------------------------------------------

bool Machine::push_key(const KeyEvent& e) {
  // Set before the push, so the flags change even when the buffer is full and the key is refused.
  keyboard_.shift_flags = e.shift_flags;
  return keyboard_.push(e.key);
}

bool Machine::key_waiting() {
  if (keyboard_.empty()) {
    // Only a poll of an empty buffer costs time. This is what moves the clock while a program
    // loops waiting for a key, so that the host's instants still come round.
    clock_.advance(clock_.costs().keyboard_poll_ns);
    if (host_) {
      if (auto e = host_->key_wanted(*this)) push_key(*e);
      instant_ns_ = host_->next_instant(*this);
    }
    tick();
  }
  // Tested afresh, because the host may have queued a key during the poll or the tick.
  return !keyboard_.empty();
}

Keystroke Machine::read_key() {
  while (!key_waiting()) {
    if (!host_) throw std::logic_error("keyboard read with no key source installed");
  }
  return *keyboard_.pop();
}

// --- DOS runtime -------------------------------------------------------------------

void Machine::write_stdout(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\a') {
      // A bell at 1,000,000 ns is recorded with its end at 151,000,000 at once. A sound() call in
      // between is appended after that end, so the list is not always in time order.
      uint64_t t = now_ns();
      sound_events_.push_back({t, kBellHz, true});
      sound_events_.push_back({t + kBellNs, 0, true});
    }
  }
  if (host_) host_->standard_output(*this, bytes);
  else Host{}.standard_output(*this, bytes);
}

void Machine::console_failed(int stream, int error_number) {
  // Stream 0 means no failure so far; later failures do not replace the first.
  if (console_error_.stream == 0) console_error_ = {stream, error_number};
}

void Machine::write_stderr(std::string_view bytes) {
  if (host_) host_->standard_error(*this, bytes);
  else Host{}.standard_error(*this, bytes);
}

int Machine::getch() {
  // The owed scan code goes out before the buffer is looked at and takes no time. A key with
  // character 0 and scan code 48h gives 0, then 48h on the next call.
  if (pending_scan_ >= 0) {
    int s = pending_scan_;
    pending_scan_ = -1;
    return s;
  }
  Keystroke k = read_key();
  if (k.ch == 0) {
    pending_scan_ = k.scan;
    return 0;
  }
  return k.ch;
}

void Machine::sound(unsigned hz) { sound_events_.push_back({now_ns(), hz, false}); }
void Machine::nosound() { sound_events_.push_back({now_ns(), 0, false}); }

void Machine::delay_ms(unsigned ms) {
  // Widened before multiplying: 5000 ms is 5,000,000,000 ns, more than 32 bits hold.
  clock_.advance(uint64_t{ms} * 1'000'000);
  tick();
}

void Machine::exit(int status) { throw ProcessExit{status}; }

// --- visible picture ------------------------------------------------------------------

namespace {
// In each row of the table bytes_per_line times 8 equals width; visible_frame relies on it to fill
// its buffer exactly.
struct PlanarMode {
  int mode, width, height, bytes_per_line;
  bool graphics;
};
// A byte of pixels spread over eight bytes, leftmost pixel in the lowest
// byte: byte k is 1 where bit 7 - k is set. With the bytes in memory order
// (a little-endian host) the word stored is eight pixels of one plane.
static_assert(std::endian::native == std::endian::little);
// For example 81h, the first and last pixel set, becomes 0x0100000000000001.
constexpr std::array<uint64_t, 256> kSpread = [] {
  std::array<uint64_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned k = 0; k < 8; ++k)
      if (v & (0x80u >> k)) t[v] |= uint64_t{1} << (8 * k);
  return t;
}();
constexpr PlanarMode kPlanarModes[] = {
    {0x0D, 320, 200, 40, true}, {0x0E, 640, 200, 80, true},  {0x10, 640, 350, 80, true},
    {0x12, 640, 480, 80, true}, {0x29, 800, 600, 100, true},
};
}  // namespace

int Machine::visible_width() const {
  if (profile_.adapter == Adapter::kHercules) return hercules_.visible_width();
  for (const auto& m : kPlanarModes)
    if (m.mode == video_mode_) return m.width;
  // A mode missing from the table is a text mode, whose size depends on the adapter.
  if (profile_.adapter == Adapter::kVga) return 720;
  return 640;
}

int Machine::visible_height() const {
  if (profile_.adapter == Adapter::kHercules) return hercules_.visible_height();
  for (const auto& m : kPlanarModes)
    if (m.mode == video_mode_) return m.height;
  if (profile_.adapter == Adapter::kVga) return 400;
  if (profile_.adapter == Adapter::kEga) return 350;
  return 200;
}

Machine::Frame Machine::visible_frame() const {
  Frame f;
  f.width = visible_width();
  f.height = visible_height();
  // Filled with 0 first, so the early returns below give a blank picture of the right size.
  f.pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0);
  if (profile_.adapter == Adapter::kHercules) {
    if (!hercules_.graphics() || !hercules_.video_on()) return f;
    uint8_t* out = f.pixels.data();
    int bytes = f.width / 8;
    for (int line = 0; line < f.height; ++line) {
      uint16_t off = hercules_.line_offset(line);
      for (int b = 0; b < bytes; ++b, out += 8) {
        // Each byte is 0 or 1, so multiplying by 15 gives 0 or 15 with no carry into the next
        // pixel.
        uint64_t eight = kSpread[hercules_.byte(static_cast<uint16_t>(off + b))] * 15;
        std::memcpy(out, &eight, 8);
      }
    }
    return f;
  }
  const PlanarMode* mode = nullptr;
  for (const auto& m : kPlanarModes)
    if (m.mode == video_mode_) mode = &m;
  if (!mode) return f;  // text modes show an empty screen
  const uint32_t* mem = planar_.memory();
  uint8_t* out = f.pixels.data();
  for (int line = 0; line < f.height; ++line) {
    for (int b = 0; b < mode->bytes_per_line; ++b, out += 8) {
      uint32_t c = mem[static_cast<uint16_t>(line * mode->bytes_per_line + b)];
      // Plane k supplies bit k of each colour. A cell of 0x80000080 has its leftmost pixel set in
      // planes 0 and 3, so that pixel is 1 + 8 = 9.
      uint64_t eight =
          kSpread[c & 0xFF] | kSpread[(c >> 8) & 0xFF] << 1 | kSpread[(c >> 16) & 0xFF] << 2 | kSpread[c >> 24] << 3;
      std::memcpy(out, &eight, 8);
    }
  }
  return f;
}

bool Machine::shows_graphics() const {
  // The mode number stays 7 on this adapter even in graphics, so the card itself is asked.
  if (profile_.adapter == Adapter::kHercules) return hercules_.graphics();
  for (const auto& m : kPlanarModes)
    if (m.mode == video_mode_) return true;
  return false;
}

bool Machine::take_frame_dirty(FrameReader reader) {
  // Taking empties the adapters' records, so whichever reader calls must pass the result on to all
  // three sets.
  WrittenMemory written = planar_.take_written();
  written.add(hercules_.take_written());
  // The register flag is taken first: behind a true operand, || would skip the call and leave the
  // flag for the next one.
  bool d = hercules_.take_registers_changed() || !written.empty() || mode_dirty_;
  if (mode_dirty_) written.add_all();
  for (WrittenMemory& w : written_for_) w.add(written);
  mode_dirty_ = false;
  // One bit per reader. If kRecording (bit 2) asks next, it gets true and 5 remains; asking again
  // with nothing new gives false.
  if (d) unseen_by_ = 7;
  const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(reader));
  bool seen = unseen_by_ & bit;
  unseen_by_ = static_cast<uint8_t>(unseen_by_ & ~bit);
  return seen;
}

WrittenMemory Machine::take_written(FrameReader reader) {
  // Holds only what take_frame_dirty has handed out, so that has to be called first.
  return written_for_[static_cast<std::size_t>(reader)].take();
}

// --- software interrupts -------------------------------------------------------------

static Regs video_service(Machine& m, Regs r) {
  const Profile& p = m.profile();
  switch (r.ah()) {
    case 0x00: m.bios_set_mode(r.al()); break;
    case 0x0F:
      r.set_al(static_cast<uint8_t>(m.video_mode()));
      r.set_ah(m.video_mode() == 0x0D ? 40 : 80);
      r.set_bh(0);
      break;
    case 0x12:
      if (r.bl() == 0x10 && (p.adapter == Adapter::kVga || p.adapter == Adapter::kEga)) {
        r.set_bh(p.mono_display ? 1 : 0);
        r.set_bl(3);  // 256 KiB
        r.cx = p.mono_display ? 0x000B : 0x0009;
      }
      break;
    case 0x1A:
      // AL comes back as 1Ah only on a VGA; on other adapters the registers return unchanged,
      // which tells the program the call is not there.
      if (r.al() == 0x00 && p.adapter == Adapter::kVga) {
        r.set_al(0x1A);
        r.set_bl(p.display_code);
        r.set_bh(0);
      }
      break;
    default: break;
  }
  return r;
}

static Regs keyboard_service(Machine& m, Regs r) {
  switch (r.ah()) {
    case 0x00: {
      Keystroke k = m.read_key();
      // Scan code 1Eh with character 61h gives AX = 1E61h.
      r.ax = static_cast<uint16_t>(k.scan << 8 | k.ch);
      break;
    }
    case 0x01:
      if (m.key_waiting()) {
        // Peeked, not popped: the key stays queued for function 00h, and ZF tells the program
        // whether there is one.
        Keystroke k = *m.keyboard().peek();
        r.ax = static_cast<uint16_t>(k.scan << 8 | k.ch);
        r.zf = false;
      } else {
        r.zf = true;
      }
      break;
    case 0x02: r.set_al(m.shift_flags()); break;
    default: break;
  }
  return r;
}

Regs int86(uint8_t vector, Regs in) {
  Machine& m = machine();
  Regs out = in;
  switch (vector) {
    case 0x10:
      // The call's time is charged before the service, and the host runs after it, so it sees the
      // new mode. The keyboard services charge their own time in key_waiting.
      m.clock().advance(m.clock().costs().bios_call_ns);
      out = video_service(m, in);
      m.tick();
      break;
    case 0x16: out = keyboard_service(m, in); break;
    default: break;
  }
  return out;
}

}  // namespace pc
