// The marks of written video memory: whatever path a write takes (plain
// stores, fills, copies either way, whole planes, columns, glyph cycles,
// runs that wrap at the end of the window), every address it changes lies
// in a marked block, so a reader that compares only marked blocks misses
// nothing; and a small write marks little.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/hercules_card.h"
#include "platform/machine.h"
#include "platform/planar_adapter.h"
#include "platform/written_memory.h"
#include "tests/support/fixture.h"

namespace {

using pc::WrittenMemory;

// Every address whose content differs between `before` and `after` is
// marked.
template <typename Cell>
void expect_changes_marked(const std::vector<Cell>& before, const Cell* after, const WrittenMemory& marks,
                           const char* op, int step) {
  for (std::size_t k = 0; k < before.size(); ++k)
    if (before[k] != after[k] && !marks.any(k, k + 1)) {
      ADD_FAILURE() << op << " at step " << step << " changed address " << k << " without marking it";
      return;
    }
}

TEST(WrittenMemory, EveryChangeOfPlanarMemoryIsMarked) {
  pc::PlanarAdapter a;
  std::mt19937 rng(3);
  auto any_offset = [&] {
    // Often near the end of the window, where runs wrap.
    return static_cast<uint16_t>(rng() % 4 == 0 ? 0x10000 - 1 - rng() % 300 : rng());
  };
  std::array<int, 10> done{};
  for (int step = 0; step < 1000; ++step) {
    // Registers that choose the write path: map mask, set/reset and its
    // enable, rotate and function, write mode, bit mask.
    a.write_seq(2, static_cast<uint8_t>(rng() % 3 == 0 ? rng() & 15 : 15));
    a.write_gc(0, static_cast<uint8_t>(rng() & 15));
    a.write_gc(1, static_cast<uint8_t>(rng() % 2 ? 15 : rng() & 15));
    a.write_gc(3, static_cast<uint8_t>(rng() % 2 ? 0 : rng() & 0x1F));
    a.write_gc(5, static_cast<uint8_t>(rng() % 4));
    a.write_gc(8, static_cast<uint8_t>(rng() % 2 ? 0xFF : rng()));
    a.take_written();
    const std::vector<uint32_t> before(a.memory(), a.memory() + pc::PlanarAdapter::kPlaneBytes);
    const uint16_t off = any_offset(), src = any_offset();
    const auto count = static_cast<std::size_t>(1 + rng() % 200);
    const auto lines = static_cast<std::size_t>(1 + rng() % 20);
    const auto stride = static_cast<uint16_t>(count + rng() % 80);
    const auto v = static_cast<uint8_t>(rng());
    std::vector<uint8_t> bytes(count * lines * 4);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    const int op = static_cast<int>(rng() % done.size());
    static const char* const kNames[] = {"write",         "store_string",  "store_strings", "move_string",
                                         "move_backward", "move_rows",     "write_string",  "column",
                                         "masked_cycles", "set_plane_byte"};
    // Now and then a stop inside the operation, so that it goes as its
    // single accesses (there is no hook to call).
    a.set_stop(rng() % 4 == 0 ? a.bus_ns() + rng() % 100'000 : UINT64_MAX);
    switch (op) {
      case 0: a.write(off, v); break;
      case 1: a.store_string(off, v, count); break;
      case 2: a.store_strings(off, stride, count, lines, v); break;
      case 3: a.move_string(off, src, count); break;
      case 4: a.move_string_backward(off, src, count); break;
      case 5: a.move_rows(off, src, count, lines, rng() % 2 ? stride : -static_cast<int>(stride)); break;
      case 6: a.write_string(off, bytes.data(), count); break;
      case 7: a.read_write_column(off, stride, lines, v); break;
      case 8: {
        const int rows = rng() % 3 == 0 ? 16 : 1 + static_cast<int>(rng() % 20);
        const int cells = rng() % 3 == 0 ? 2 : 1 + static_cast<int>(rng() % 4);
        bytes.resize(static_cast<std::size_t>(rows * cells));
        a.masked_cycles(off, static_cast<uint16_t>(cells + static_cast<int>(rng() % 80)), bytes.data(), rows, cells,
                        rng() % 2 == 0, static_cast<uint8_t>(rng() & 15), static_cast<uint8_t>(rng() & 15));
        break;
      }
      default: a.set_plane_byte(static_cast<int>(rng() % 4), off, v); break;
    }
    ++done[static_cast<std::size_t>(op)];
    expect_changes_marked(before, a.memory(), a.take_written(), kNames[op], step);
  }
  for (std::size_t k = 0; k < done.size(); ++k) EXPECT_GT(done[k], 20) << k;
}

TEST(WrittenMemory, EveryChangeOfHerculesMemoryIsMarked) {
  pc::HerculesCard h;
  std::mt19937 rng(4);
  for (int step = 0; step < 400; ++step) {
    h.take_written();
    const std::vector<uint8_t> before(h.memory(), h.memory() + pc::HerculesCard::kMemoryBytes);
    const auto off = static_cast<uint16_t>(rng() % 4 == 0 ? 0xFFFF - rng() % 300 : rng());
    const auto src = static_cast<uint16_t>(rng());
    const auto count = static_cast<std::size_t>(1 + rng() % 300);
    const auto v = static_cast<uint8_t>(rng() | 1);
    std::vector<uint8_t> bytes(count, static_cast<uint8_t>(rng() | 0x80));
    const int op = static_cast<int>(rng() % 6);
    static const char* const kNames[] = {"write",         "store_string", "move_string",
                                         "move_backward", "write_string", "set_byte"};
    switch (op) {
      case 0: h.write(off, v); break;
      case 1: h.store_string(off, v, count); break;
      case 2: h.move_string(off, src, count); break;
      case 3: h.move_string_backward(off, src, count); break;
      case 4: h.write_string(off, bytes.data(), count); break;
      default: h.set_byte(off, v); break;
    }
    expect_changes_marked(before, h.memory(), h.take_written(), kNames[op], step);
  }
}

TEST(WrittenMemory, ASmallWriteMarksOnlyItsBlocks) {
  // A reader copies what is marked: a glyph or a cursor must not mark the
  // whole screen.
  struct Case {
    const char* name;
    void (*write)(pc::PlanarAdapter&);
    std::size_t first, last;  // the addresses written
  };
  const Case cases[] = {
      {"a byte", [](pc::PlanarAdapter& a) { a.write(0x1234, 7); }, 0x1234, 0x1235},
      {"a run", [](pc::PlanarAdapter& a) { a.store_string(0x2000, 1, 40); }, 0x2000, 0x2028},
      {"a rectangle", [](pc::PlanarAdapter& a) { a.store_strings(0x3000, 80, 10, 16, 2); }, 0x3000,
       0x3000 + 15 * 80 + 10},
      {"rows moved up", [](pc::PlanarAdapter& a) { a.move_rows(0x4000, 0x4050, 20, 10, 80); }, 0x4000,
       0x4000 + 9 * 80 + 20},
  };
  for (const auto& c : cases) {
    pc::PlanarAdapter a;
    a.take_written();
    EXPECT_TRUE(a.take_written().empty()) << c.name;
    c.write(a);
    const WrittenMemory w = a.take_written();
    EXPECT_TRUE(w.any(c.first, c.first + 1)) << c.name;
    EXPECT_TRUE(w.any(c.last - 1, c.last)) << c.name;
    // Nothing a block (256 addresses) away from what was written.
    EXPECT_FALSE(w.any(0, c.first - 256)) << c.name;
    EXPECT_FALSE(w.any(c.last + 256, WrittenMemory::kAddresses)) << c.name;
  }
}

// Ranges of every kind (inside one block, across a word of blocks' bits,
// over whole words, to the end, past it) mark exactly the blocks they touch.
TEST(WrittenMemory, RangesMarkExactlyTheirBlocks) {
  struct Range {
    std::size_t from, to;
  };
  const Range ranges[] = {{0, 1},           {255, 257},        {300, 301},        {0x3F00, 0x4100},   {0x1234, 0x9876},
                          {0, 0x10000},     {0xFFFF, 0x10000}, {0xFF00, 0x20000}, {0x20000, 0x30000}, {500, 500},
                          {0x4000, 0x4001}, {0x3FFF, 0x4000}};
  for (const Range& r : ranges) {
    WrittenMemory w;
    w.add(r.from, r.to);
    for (std::size_t b = 0; b < WrittenMemory::kAddresses >> WrittenMemory::kBlockShift; ++b) {
      const std::size_t lo = b << WrittenMemory::kBlockShift, hi = lo + (1u << WrittenMemory::kBlockShift);
      const bool touched = r.from < r.to && r.from < hi && lo < r.to;
      EXPECT_EQ(w.any(lo, hi), touched) << "range " << r.from << ".." << r.to << ", block " << b;
    }
  }
}

using WrittenMemoryMachine = testing_support::MachineTest;

TEST_F(WrittenMemoryMachine, EachReaderGetsWhatWasWrittenSinceItsLastLook) {
  using R = pc::Machine::FrameReader;
  pc::Machine& m = machine();
  m.bios_set_mode(0x12);
  for (R r : {R::kDisplay, R::kRecording}) {
    m.take_frame_dirty(r);
    m.take_written(r);  // the mode set: everything
  }
  m.planar().write(0x0100, 0xFF);
  m.take_frame_dirty(R::kDisplay);  // the display looks first
  m.planar().write(0x8000, 0xFF);
  m.take_frame_dirty(R::kRecording);
  const WrittenMemory recording = m.take_written(R::kRecording);
  EXPECT_TRUE(recording.any(0x0100, 0x0101));
  EXPECT_TRUE(recording.any(0x8000, 0x8001));
  EXPECT_FALSE(recording.any(0x2000, 0x7000));
  EXPECT_TRUE(m.take_written(R::kRecording).empty());
  m.take_frame_dirty(R::kDisplay);
  const WrittenMemory display = m.take_written(R::kDisplay);
  EXPECT_TRUE(display.any(0x0100, 0x0101));
  EXPECT_TRUE(display.any(0x8000, 0x8001));
  // A mode set marks all of it.
  m.bios_set_mode(0x12);
  m.take_frame_dirty(R::kRecording);
  EXPECT_TRUE(m.take_written(R::kRecording).any(0xF000, 0xF001));
}

}  // namespace
