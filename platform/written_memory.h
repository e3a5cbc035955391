// Which parts of a video memory of 64 Ki addresses were written since it
// was last asked, in blocks of 256 addresses (three or four lines of the
// picture): every write marks its blocks. Readers of the picture compare
// and copy only the lines in marked blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace pc {

class WrittenMemory {
 public:
  static constexpr std::size_t kAddresses = 0x10000;
  static constexpr unsigned kBlockShift = 8;  // 256 addresses a block

  // Addresses [from, to) were written (to at most kAddresses).
  void add(std::size_t from, std::size_t to) {
    if (from >= to) return;
    const std::size_t first = from >> kBlockShift, last = (to - 1) >> kBlockShift;
    if (first == last) {
      blocks_[first >> 6] |= uint64_t{1} << (first & 63);
      return;
    }
    for (std::size_t b = first; b <= last && b < kBlocks; ++b) blocks_[b >> 6] |= uint64_t{1} << (b & 63);
  }
  void add_all() { blocks_.fill(~uint64_t{0}); }
  void add(const WrittenMemory& other) {
    for (std::size_t k = 0; k < blocks_.size(); ++k) blocks_[k] |= other.blocks_[k];
  }
  // Whether any of [from, to) may have been written.
  bool any(std::size_t from, std::size_t to) const {
    if (from >= to) return false;
    for (std::size_t b = from >> kBlockShift; b <= (to - 1) >> kBlockShift && b < kBlocks; ++b)
      if (blocks_[b >> 6] >> (b & 63) & 1) return true;
    return false;
  }
  bool empty() const {
    for (uint64_t w : blocks_)
      if (w) return false;
    return true;
  }
  // What was written, and from now on nothing.
  WrittenMemory take() { return std::exchange(*this, WrittenMemory{}); }

 private:
  static constexpr std::size_t kBlocks = kAddresses >> kBlockShift;
  std::array<uint64_t, kBlocks / 64> blocks_{};
};

}  // namespace pc
