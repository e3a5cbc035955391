// The rest of the modelled PC: BIOS services per profile, the keyboard
// buffer and shift flags, the DOS runtime (console read, heap, speaker,
// exit) and the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hangul/display/detail/vga_ports.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::MachineTest;

class Machine : public MachineTest {};

TEST_F(Machine, VideoServicesPerProfile) {
  struct Case {
    const char* profile;
    bool dcc;         // INT 10h 1Ah answered
    uint8_t display;  // its display code
    bool ega_info;    // INT 10h 12h/10h answered
    uint8_t mode;     // INT 10h 0Fh at power-on
  };
  const Case cases[] = {
      {"vga", true, 0x08, true, 3},    {"vga-mono", true, 0x07, true, 7}, {"ega", false, 0, true, 3},
      {"ega-mono", false, 0, true, 7}, {"hercules", false, 0, false, 7},  {"none", false, 0, false, 3},
  };
  for (const auto& c : cases) {
    use_profile(*pc::profile_by_name(c.profile));
    pc::Regs r;
    r.ax = 0x1A00;
    r = pc::int86(0x10, r);
    EXPECT_EQ(r.al() == 0x1A, c.dcc) << c.profile;
    if (c.dcc) {
      EXPECT_EQ(r.bl(), c.display) << c.profile;
    }
    r = {};
    r.ax = 0x1200;
    r.bx = 0x4410;
    r = pc::int86(0x10, r);
    EXPECT_EQ(r.bh() != 0x44, c.ega_info) << c.profile;
    r = {};
    r.ax = 0x0F00;
    r = pc::int86(0x10, r);
    EXPECT_EQ(r.al(), c.mode) << c.profile;
  }
}

TEST_F(Machine, ModeSetClearsMemoryAndResetsRegisters) {
  machine().planar().set_plane_byte(2, 100, 0x5A);
  machine().out(0x3CE, 8);
  machine().out(0x3CF, 0x0F);
  pc::Regs r;
  r.ax = 0x0012;
  pc::int86(0x10, r);
  EXPECT_EQ(machine().video_mode(), 0x12);
  EXPECT_EQ(machine().planar().plane_byte(2, 100), 0);
  EXPECT_TRUE(planar_at_rest(machine().planar()));
  machine().planar().set_plane_byte(2, 100, 0x5A);
  r.ax = 0x0092;  // bit 7: keep video memory
  pc::int86(0x10, r);
  EXPECT_EQ(machine().planar().plane_byte(2, 100), 0x5A);
}

TEST_F(Machine, KeyboardBufferHoldsFifteenKeystrokesInOrder) {
  pc::KeyboardBuffer kb;
  for (int k = 0; k < 15; ++k) EXPECT_TRUE(kb.push({static_cast<uint8_t>('a' + k), 0}));
  EXPECT_FALSE(kb.push({'z', 0}));  // full: dropped
  for (int k = 0; k < 15; ++k) EXPECT_EQ(kb.pop()->ch, 'a' + k);
  EXPECT_FALSE(kb.pop());
}

TEST_F(Machine, KeyboardServicesAskTheHostWhenEmpty) {
  host.keys = {{{'x', 0x2D}, pc::shift::kLeftShift}, {{0, 0x48}, 0}};
  pc::Regs r;
  r.ax = 0x0100;
  r = pc::int86(0x16, r);  // one waiting: taken from the host
  EXPECT_FALSE(r.zf);
  EXPECT_EQ(r.ax, 0x2D78);
  EXPECT_EQ(host.next, 1u);
  r.ax = 0x0200;
  EXPECT_EQ(pc::int86(0x16, r).al(), pc::shift::kLeftShift);
  r.ax = 0x0000;
  EXPECT_EQ(pc::int86(0x16, r).ax, 0x2D78);  // removed
  r.ax = 0x0000;
  EXPECT_EQ(pc::int86(0x16, r).ax, 0x4800);
  r.ax = 0x0200;
  EXPECT_EQ(pc::int86(0x16, r).al(), 0);  // the second key's flags
  r.ax = 0x0100;
  EXPECT_THROW(pc::int86(0x16, r), testing_support::OutOfKeys);
}

TEST_F(Machine, ConsoleReadGivesExtendedKeysAsTwoReads) {
  host.keys = {{{'y', 0x15}, 0}, {{0, 0x2D}, pc::shift::kAlt}, {{0xE0, 0}, 0}};
  EXPECT_EQ(pc::dos::getch(), 'y');
  EXPECT_EQ(pc::dos::getch(), 0);
  EXPECT_EQ(pc::dos::getch(), 0x2D);
  EXPECT_EQ(pc::dos::getch(), 0xE0);
}

TEST_F(Machine, StandardOutputAndTheBell) {
  pc::dos::printf("%s %d", "Thanks", 5);
  pc::dos::putch(7);
  EXPECT_EQ(host.out, "Thanks 5\a");
  ASSERT_EQ(machine().sound_events().size(), 2u);
  EXPECT_TRUE(machine().sound_events()[0].bell);
  EXPECT_EQ(machine().sound_events()[0].hz, pc::kBellHz);
  EXPECT_EQ(machine().sound_events()[1].hz, 0u);
  EXPECT_EQ(machine().sound_events()[1].t_ns - machine().sound_events()[0].t_ns, pc::kBellNs);
}

TEST_F(Machine, ToneAndDelayOnTheVirtualClock) {
  uint64_t t0 = machine().now_ns();
  pc::dos::sound(400);
  pc::dos::delay(20);
  pc::dos::nosound();
  const auto& ev = machine().sound_events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].hz, 400u);
  EXPECT_EQ(ev[1].hz, 0u);
  EXPECT_EQ(ev[1].t_ns - ev[0].t_ns, 20'000'000u);
  EXPECT_GE(machine().now_ns() - t0, 20'000'000u);
}

TEST_F(Machine, VideoAccessesAndPollsAdvanceTheClock) {
  uint64_t t0 = machine().now_ns();
  machine().planar().store_string(0, 0, 1000);
  uint64_t t1 = machine().now_ns();
  EXPECT_EQ(t1 - t0, 1000 * machine().clock().costs().video_access_ns);
  host.keys = {{{'a', 0x1E}, 0}};
  machine().key_waiting();
  EXPECT_GE(machine().now_ns() - t1, machine().clock().costs().keyboard_poll_ns);
}

TEST_F(Machine, HeapIsBoundedAndLeaksNothing) {
  machine().heap().set_limit(100'000);
  void* a = pc::dos::malloc(60'000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pc::dos::malloc(60'000), nullptr);  // does not fit any more
  void* b = pc::dos::malloc(39'000);
  ASSERT_NE(b, nullptr);
  pc::dos::free(a);
  pc::dos::free(nullptr);
  void* c = pc::dos::malloc(60'000);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(pc::dos::malloc(70'000), nullptr);  // more than one block can hold
  pc::dos::free(b);
  pc::dos::free(c);
  EXPECT_EQ(machine().heap().in_use(), 0u);
  EXPECT_EQ(machine().heap().blocks(), 0u);
  int x;
  EXPECT_THROW(pc::dos::free(&x), std::logic_error);
}

TEST_F(Machine, ExitUnwindsWithTheStatus) {
  try {
    pc::dos::exit(7);
    FAIL();
  } catch (const pc::ProcessExit& e) {
    EXPECT_EQ(e.status, 7);
  }
}

TEST_F(Machine, HerculesPortsOnlyOnHercules) {
  machine().out(0x3B8, 0x0A);
  EXPECT_EQ(machine().hercules().mode_control(), 0);  // the VGA machine has no Hercules card
  use_profile(*pc::profile_by_name("hercules"));
  machine().out(0x3B4, 1);
  machine().out(0x3B5, 0x2D);
  machine().out(0x3B8, 0x0A);
  EXPECT_EQ(machine().hercules().crtc(1), 0x2D);
  EXPECT_TRUE(machine().hercules().graphics());
  machine().out(0x3CE, 8);  // no planar adapter here
  machine().out(0x3CF, 0);
  EXPECT_EQ(machine().planar().gc(8), 0xFF);
}

}  // namespace

// A host that names one instant and notes when, and at what, it was called.
class OneInstant : public pc::Host {
 public:
  explicit OneInstant(uint64_t at) : at_(at) {}
  uint64_t next_instant(const pc::Machine&) override { return ticks.empty() ? at_ : kNoInstant; }
  void tick(pc::Machine& m) override { ticks.push_back(m.now_ns()); }
  std::vector<uint64_t> ticks;

 private:
  uint64_t at_;
};

// The host runs once at the instant it named, at the access, OUT or
// machine call that reaches it, whatever the program was doing, and not
// again when it names none: inside a string instruction on either adapter
// family, inside a run of OUTs to the planar ports, and at the end of a
// delay or a BIOS call that jumps past it.
TEST_F(Machine, TheHostRunsAtTheInstantItNamed) {
  struct Case {
    const char* what;
    const char* profile;
    uint64_t at_us;    // the instant, after the start
    uint64_t tick_us;  // when the host ran
    void (*run)();     // the program
  };
  const Case cases[] = {
      {"a planar string store", "vga", 37, 37, [] { pc::planar().store_string(0x100, 7, 200); }},
      {"a planar string move, between a read and its write", "vga", 37, 37,
       [] { pc::planar().move_string(0x100, 0x300, 200); }},
      {"a Hercules string store", "hercules", 37, 37, [] { pc::hercules().store_string(0x100, 7, 200); }},
      {"OUTs to the planar ports", "vga", 5, 6,
       [] {
         for (int k = 0; k < 10; ++k) pc::machine().out_word(0x3CE, 0xFF08);
       }},
      {"a delay", "vga", 2'500, 3'000, [] { pc::machine().delay_ms(3); }},
      {"past the program's end", "vga", 1'000'000, 0, [] { pc::planar().store_string(0, 1, 100); }},
  };
  for (const Case& c : cases) {
    use_profile(*pc::profile_by_name(c.profile));
    const uint64_t start = machine().now_ns();
    OneInstant once(start + c.at_us * 1'000);
    machine().set_host(&once);
    c.run();
    machine().set_host(nullptr);
    SCOPED_TRACE(c.what);
    if (c.tick_us == 0) {
      EXPECT_TRUE(once.ticks.empty());
      continue;
    }
    ASSERT_EQ(once.ticks.size(), 1u);
    EXPECT_EQ(once.ticks[0] - start, c.tick_us * 1'000);
  }
}

// The Hercules card's string instructions with the stop at each access of
// a small case, against the same accesses one at a time: the hook runs
// once, at the access where the instant falls, and sees the same memory;
// both end alike.
TEST(HerculesCard, AnInstantInsideAStringInstructionSeesTheSingleAccesses) {
  struct Seen {
    explicit Seen(pc::HerculesCard* c) : card(c) {}
    pc::HerculesCard* card;
    int calls = 0;
    std::vector<uint8_t> memory;
    uint64_t bus_ns = 0;
    static void hook(void* context) {
      auto* s = static_cast<Seen*>(context);
      if (s->calls++ == 0) {
        s->memory.assign(s->card->memory(), s->card->memory() + pc::HerculesCard::kMemoryBytes);
        s->bus_ns = s->card->bus_ns();
      }
      s->card->set_stop(UINT64_MAX);
    }
  };
  struct Op {
    const char* name;
    void (*batched)(pc::HerculesCard&);
    void (*single)(pc::HerculesCard&);
  };
  const Op ops[] = {
      {"store_string across the end", [](pc::HerculesCard& h) { h.store_string(0xFFF6, 0x5A, 16); },
       [](pc::HerculesCard& h) {
         for (uint16_t k = 0; k < 16; ++k) h.write(static_cast<uint16_t>(0xFFF6 + k), 0x5A);
       }},
      {"move_string onto itself", [](pc::HerculesCard& h) { h.move_string(0x100, 0x0FC, 12); },
       [](pc::HerculesCard& h) {
         for (uint16_t k = 0; k < 12; ++k)
           h.write(static_cast<uint16_t>(0x100 + k), h.read(static_cast<uint16_t>(0x0FC + k)));
       }},
      {"move_string_backward", [](pc::HerculesCard& h) { h.move_string_backward(0x200, 0x1F0, 12); },
       [](pc::HerculesCard& h) {
         for (uint16_t k = 0; k < 12; ++k)
           h.write(static_cast<uint16_t>(0x200 - k), h.read(static_cast<uint16_t>(0x1F0 - k)));
       }},
      {"read_string",
       [](pc::HerculesCard& h) {
         uint8_t out[12];
         h.read_string(0x300, out, 12);
       },
       [](pc::HerculesCard& h) {
         for (uint16_t k = 0; k < 12; ++k) h.read(static_cast<uint16_t>(0x300 + k));
       }},
      {"write_string",
       [](pc::HerculesCard& h) {
         const uint8_t in[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
         h.write_string(0x400, in, 12);
       },
       [](pc::HerculesCard& h) {
         for (uint16_t k = 0; k < 12; ++k) h.write(static_cast<uint16_t>(0x400 + k), static_cast<uint8_t>(k + 1));
       }},
  };
  pc::HerculesCard start;
  for (uint32_t off = 0; off < pc::HerculesCard::kMemoryBytes; ++off)
    start.set_byte(static_cast<uint16_t>(off), static_cast<uint8_t>(off * 37 + 11));
  for (const Op& op : ops) {
    auto length = [&] {
      pc::HerculesCard h = start;
      op.single(h);
      return h.bus_ns() - start.bus_ns();
    }();
    ASSERT_GE(length, 12'000u) << op.name;
    for (uint64_t at = 1'000; at <= length + 1'000; at += 1'000) {
      pc::HerculesCard fast = start, slow = start;
      Seen fast_seen(&fast), slow_seen(&slow);
      fast.set_instant_hook(Seen::hook, &fast_seen);
      slow.set_instant_hook(Seen::hook, &slow_seen);
      fast.set_stop(fast.bus_ns() + at);
      slow.set_stop(slow.bus_ns() + at);
      op.batched(fast);
      op.single(slow);
      SCOPED_TRACE(testing::Message() << op.name << ", instant " << at << " ns in");
      ASSERT_EQ(fast_seen.calls, at <= length ? 1 : 0);
      ASSERT_EQ(slow_seen.calls, fast_seen.calls);
      EXPECT_EQ(fast_seen.bus_ns, slow_seen.bus_ns);
      EXPECT_TRUE(fast_seen.memory == slow_seen.memory) << "at the instant";
      EXPECT_EQ(0, std::memcmp(fast.memory(), slow.memory(), pc::HerculesCard::kMemoryBytes)) << "at the end";
      EXPECT_EQ(fast.accesses(), slow.accesses());
      EXPECT_EQ(fast.bus_ns(), slow.bus_ns());
    }
  }
}
