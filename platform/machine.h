// The modelled PC: adapters, BIOS video and keyboard services, speaker, the
// DOS runtime and the virtual clock, in one object per machine.
//
// The library reaches the hardware the way a DOS program does: through I/O
// ports, video memory and software interrupts (see bios.h and dos.h). Those
// free functions act on the one machine the front end has installed; tests
// create a fresh machine per case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/hercules_card.h"
#include "platform/inline.h"
#include "platform/keyboard.h"
#include "platform/planar_adapter.h"
#include "platform/profile.h"
#include "platform/written_memory.h"

namespace pc {

class Machine;

// A keystroke as a front end delivers it, with the shift-flag byte that is in
// force from the moment it is taken until the next one is.
struct KeyEvent {
  Keystroke key;
  uint8_t shift_flags = 0;
  bool operator==(const KeyEvent&) const = default;
};

// What a front end supplies. Every callback runs on the program's thread,
// from inside the call the program is making.
//
// A host says when it needs the machine: next_instant names an instant of
// virtual time (on the scale of Machine::now_ns), and the machine calls tick
// once its clock has reached it. The machine asks again after every tick
// and every keyboard poll. A host that needs the machine only when the
// program waits for a key names no instant.
class Host {
 public:
  static constexpr uint64_t kNoInstant = UINT64_MAX;
  virtual ~Host() = default;
  // The program polls an empty keyboard buffer. Return the next keystroke to
  // queue, or nothing when none is to be had yet. A host that can never
  // deliver another key ends the run from here (by throwing).
  virtual std::optional<KeyEvent> key_wanted(Machine&) { return std::nullopt; }
  // The next instant at which the host must run (a window's next frame, a
  // recorder's next sample), or kNoInstant.
  virtual uint64_t next_instant(const Machine&) { return kNoInstant; }
  // The clock has reached the instant the host named: what the machine
  // holds is its state at that instant. A window paces and presents here.
  virtual void tick(Machine&) {}
  // Bytes the program writes to standard output, unbuffered (by default to
  // the process's descriptor `output_fd`; a failure is noted with
  // Machine::console_failed).
  virtual void standard_output(Machine&, std::string_view bytes);
  // Bytes the program writes to standard error.
  virtual void standard_error(Machine&, std::string_view bytes);
  // The program names the prompt it is about to wait at ("title",
  // "question 3", ...), for a front end that offers controls fit for it.
  // Nothing is drawn and the clock does not move, so a host that ignores
  // this sees the same run.
  virtual void prompt(Machine&, std::string_view /*name*/) {}
  // Where standard_output writes: 1, or 2 when one of the run's output
  // files has taken the process's standard output for itself.
  int output_fd = 1;
};

// One change of the speaker: a tone of `hz` starting at `t_ns`, or silence
// (hz 0). The console bell is recorded as a tone too, with `bell` set.
struct SoundEvent {
  uint64_t t_ns = 0;
  unsigned hz = 0;
  bool bell = false;
  bool operator==(const SoundEvent&) const = default;
};

// Length and pitch of the console bell as it sounds on the PC speaker.
inline constexpr unsigned kBellHz = 800;
inline constexpr uint64_t kBellNs = 150'000'000;

// The bounded DOS heap. Blocks come from the host allocator (so sanitizers
// see every overrun), but the total is capped at what a DOS program of the
// time had free, so that out-of-memory paths are real.
class Heap {
 public:
  static constexpr std::size_t kDefaultLimit = 400 * 1024;
  static constexpr std::size_t kBlockOverhead = 16;  // one paragraph per block
  explicit Heap(std::size_t limit = kDefaultLimit) : limit_(limit) {}
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  void* allocate(std::size_t bytes);  // nullptr when it does not fit
  void release(void* p);              // nullptr is ignored
  std::size_t in_use() const { return in_use_; }
  std::size_t limit() const { return limit_; }
  void set_limit(std::size_t limit) { limit_ = limit; }
  std::size_t blocks() const { return blocks_.size(); }

 private:
  std::size_t limit_;
  std::size_t in_use_ = 0;
  std::unordered_map<void*, std::size_t> blocks_;
};

// Thrown by the DOS process exit; the front end that started the program
// catches it and ends with the status.
struct ProcessExit {
  int status;
};

class Machine {
 public:
  explicit Machine(Profile profile = vga_profile(), ClockCosts costs = {});
  // The adapters call back into their machine, so it stays where it was made.
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const Profile& profile() const { return profile_; }
  PlanarAdapter& planar() { return planar_; }
  HerculesCard& hercules() { return hercules_; }
  const PlanarAdapter& planar() const { return planar_; }
  const HerculesCard& hercules() const { return hercules_; }
  KeyboardBuffer& keyboard() { return keyboard_; }
  Heap& heap() { return heap_; }
  Clock& clock() { return clock_; }
  uint64_t now_ns() const { return clock_.now(planar_.bus_ns() + hercules_.bus_ns()); }

  // Installs the host (or none) and asks it for its first instant.
  void set_host(Host* host);
  Host* host() const { return host_; }

  // --- I/O ports --------------------------------------------------------------
  // The planar adapter keeps the time of the OUTs it answers; the others'
  // time is the machine's.
  PC_HOT void out(uint16_t port, uint8_t value) {
    if (planar_ports_ && (port & 0xFFF0) == 0x3C0) return planar_.out(port, value);
    clock_.advance(clock_.costs().port_write_ns);
    out_other(port, value);
    tick();
  }
  // OUT DX, AX: the low byte to the port, the high byte to the next one, in
  // one bus operation of two cycles.
  PC_HOT void out_word(uint16_t port, uint16_t value) {
    if (planar_ports_ && (port & 0xFFF0) == 0x3C0 && (port & 1) == 0) return planar_.out_word(port, value);
    clock_.advance(2 * clock_.costs().port_write_ns);
    out_other(port, static_cast<uint8_t>(value & 0xFF));
    out_other(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
    tick();
  }
  uint8_t in(uint16_t port);

  // --- BIOS video (INT 10h) ---------------------------------------------------
  int video_mode() const { return video_mode_; }  // current BIOS mode number
  void bios_set_mode(uint8_t mode);               // AH = 00h

  // --- keyboard (INT 16h and the front end's side) ----------------------------
  // Function 01h: is a keystroke waiting? Asks the host for one when empty.
  bool key_waiting();
  // Function 00h: waits (asking the host) and removes the next keystroke.
  Keystroke read_key();
  uint8_t shift_flags() const { return keyboard_.shift_flags; }
  // A front end pushes a keystroke directly (false when the buffer is full).
  bool push_key(const KeyEvent& e);

  // --- DOS runtime --------------------------------------------------------------
  void write_stdout(std::string_view bytes);
  void write_stderr(std::string_view bytes);
  int getch();  // no echo; an extended key gives 0, then its scan code
  void sound(unsigned hz);
  void nosound();
  void delay_ms(unsigned ms);
  [[noreturn]] void exit(int status);
  const std::vector<SoundEvent>& sound_events() const { return sound_events_; }
  // The first write to standard output (1) or standard error (2) that
  // failed (a closed stream, a pipe nobody reads), with its errno; the
  // program goes on, as a DOS program did, and the front end reports it.
  struct ConsoleError {
    int stream = 0;
    int error_number = 0;
  };
  const ConsoleError& console_error() const { return console_error_; }
  void console_failed(int stream, int error_number);

  // --- the visible picture ------------------------------------------------------
  struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // palette index per pixel, row by row
  };
  Frame visible_frame() const;
  int visible_width() const;
  int visible_height() const;
  // True if a graphics mode is shown (text modes show an empty screen).
  bool shows_graphics() const;
  // Who asks whether the picture changed: the display and each of two
  // recordings (a window's whole run and the one its key starts) hear of
  // every change once.
  enum class FrameReader : uint8_t { kDisplay = 0, kRecording = 1, kSecondRecording = 2 };
  // True once per reader after anything visible may have changed (memory,
  // mode, CRTC).
  bool take_frame_dirty(FrameReader reader = FrameReader::kDisplay);
  // The video memory written (planar addresses, or Hercules bytes) up to
  // the reader's latest take_frame_dirty since its call before this, all
  // of it after a mode set: outside it, the memory is what the reader saw.
  WrittenMemory take_written(FrameReader reader);

  // Lets the host run if the clock has reached the instant it named, and
  // sets the adapters' stops at it (called wherever the machine's own part
  // of the clock has moved on).
  void tick() {
    if (now_ns() >= instant_ns_) reach_instant();
    else arm();
  }

 private:
  bool mode_exists(uint8_t mode) const;
  void out_other(uint16_t port, uint8_t value);

  Profile profile_;
  PlanarAdapter planar_;
  HerculesCard hercules_;
  KeyboardBuffer keyboard_;
  Heap heap_;
  Clock clock_;
  Host* host_ = nullptr;
  bool planar_ports_ = false;  // the planar adapter answers 3C0h..3CFh
  int video_mode_ = 3;
  bool mode_dirty_ = true;
  uint8_t unseen_by_ = 0;                     // a bit per FrameReader that has not heard of a change
  std::array<WrittenMemory, 3> written_for_;  // per FrameReader, not yet taken
  int pending_scan_ = -1;                     // getch: scan code owed after a 0
  std::vector<SoundEvent> sound_events_;
  ConsoleError console_error_;
  uint64_t instant_ns_ = Host::kNoInstant;  // the host's next instant
  void reach_instant();
  void arm();
};

// The machine the library drives. Front ends and tests install one.
struct Installed {
  Machine* machine = nullptr;
};
extern Installed installed;
PC_HOT Machine& machine() { return *pc::installed.machine; }
inline PlanarAdapter& planar() { return pc::installed.machine->planar(); }
inline HerculesCard& hercules() { return pc::installed.machine->hercules(); }

// Installs a machine for the lifetime of the object and restores the previous.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine) : previous_(pc::installed.machine) { pc::installed.machine = &machine; }
  ~MachineScope() { pc::installed.machine = previous_; }
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc
