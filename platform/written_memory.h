// Which parts of a video memory of 64 Ki addresses were written since it
// was last asked, in blocks of 256 addresses (three or four lines of the
// picture): every write marks its blocks. Readers of the picture compare
// and copy only the lines in marked blocks.
#pragma once

#include <algorithm>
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
    const std::size_t first = from >> kBlockShift, last = std::min((to - 1) >> kBlockShift, kBlocks - 1);
    if (first > last) return;
    // The blocks' bits as a mask in each word they fall in: a glyph or a
    // line marks its few blocks with one or two ORs.
    const std::size_t fw = first >> 6, lw = last >> 6;
    const uint64_t head = ~uint64_t{0} << (first & 63), tail = ~uint64_t{0} >> (63 - (last & 63));
    if (fw == lw) {
      blocks_[fw] |= head & tail;
      return;
    }
    blocks_[fw] |= head;
    for (std::size_t w = fw + 1; w < lw; ++w) blocks_[w] = ~uint64_t{0};
    blocks_[lw] |= tail;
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
