// Byte buffers kept for reuse across the recorder's threads.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace recorder {

// A buffer done with goes back here for a later one of about its size:
// fresh memory costs a page fault every few kilobytes, more than the copy
// into it. Capacities are powers of two from 4 KiB, so that a buffer fits
// the next one of about its size and wastes at most half. Buffers are
// filled by appending within their capacity, never by resizing, so that
// nothing is written twice.
class BufferPool {
 public:
  static std::size_t capacity_for(std::size_t n) { return std::bit_ceil(std::max(n, std::size_t{4096})); }

  // An empty buffer that holds `n` bytes.
  std::vector<uint8_t> take(std::size_t n) {
    const std::size_t c = capacity_for(n);
    {
      std::lock_guard lock(mutex_);
      std::vector<std::vector<uint8_t>>& list = spare_[class_of(c)];
      if (!list.empty()) {
        std::vector<uint8_t> b = std::move(list.back());
        list.pop_back();
        b.clear();
        return b;
      }
    }
    std::vector<uint8_t> b;
    b.reserve(c);
    return b;
  }

  // Keeps `b` for a later take(); one of a capacity the pool does not give
  // is simply freed.
  void give(std::vector<uint8_t>&& b) {
    const std::size_t c = b.capacity();
    if (c == 0 || !std::has_single_bit(c)) return;
    std::lock_guard lock(mutex_);
    spare_[class_of(c)].push_back(std::move(b));
  }

 private:
  static constexpr std::size_t kClasses = 48;
  static std::size_t class_of(std::size_t capacity) {
    return std::min<std::size_t>(static_cast<std::size_t>(std::countr_zero(capacity)), kClasses - 1);
  }
  std::mutex mutex_;
  std::array<std::vector<std::vector<uint8_t>>, kClasses> spare_;
};

// Appends `n` bytes from `from` to `b` (within its capacity, if it was
// taken for them: no filling first).
inline void append(std::vector<uint8_t>& b, const void* from, std::size_t n) {
  const auto* p = static_cast<const uint8_t*>(from);
  b.insert(b.end(), p, p + n);
}

}  // namespace recorder
