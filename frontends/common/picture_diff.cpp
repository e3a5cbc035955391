/*
 * Finds where two pictures differ and whether a frame's pixels were seen before. changed_rect
 * trims equal rows from top and bottom, then lets first_difference and equal_tail narrow the
 * columns. For repeats, key_of makes the key that both match and keep take; an index leads from
 * key to candidates in a list ordered by last use, and a full comparison of pixels decides. List,
 * index and byte count change together under one mutex, while hashing and copying happen outside
 * it.
 */
#include "frontends/common/picture_diff.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace recorder {

// Sixteen bytes at a time where the processor compares them at once, then
// eight (on a little-endian machine the first byte in memory is the lowest
// of a word), then one by one.
int first_difference(const uint8_t* a, const uint8_t* b, int n) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= n; x += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q)));
    // One bit per equal byte, byte 0 lowest. If bytes 0 to 4 match and 5 differs, the lowest set
    // bit of ~same is 5; the ones above bit 15 do not matter, as a lower bit is set.
    if (same != 0xFFFF) return x + std::countr_zero(~same);
  }
#endif
  if constexpr (std::endian::native == std::endian::little)
    for (; x + 8 <= n; x += 8) {
      uint64_t p, q;
      std::memcpy(&p, a + x, 8);
      std::memcpy(&q, b + x, 8);
      // The lowest differing bit names the byte: bit 19 lies in byte 19 / 8 = 2.
      if (p != q) return x + std::countr_zero(p ^ q) / 8;
    }
  while (x < n && a[x] == b[x]) ++x;
  return x;
}

int equal_tail(const uint8_t* a, const uint8_t* b, int n) {
  int k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= n; k += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n - k - 16));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n - k - 16));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(p, q)));
    // The shift puts the 16 flags at the top of the word and drops the inverted upper half. If
    // only the last two bytes match, bit 13 moves to bit 29, which leaves two leading zeros.
    if (same != 0xFFFF) return k + std::countl_zero(~same << 16);
  }
#endif
  if constexpr (std::endian::native == std::endian::little)
    for (; k + 8 <= n; k += 8) {
      uint64_t p, q;
      std::memcpy(&p, a + n - k - 8, 8);
      std::memcpy(&q, b + n - k - 8, 8);
      if (p != q) return k + std::countl_zero(p ^ q) / 8;
    }
  while (k < n && a[n - k - 1] == b[n - k - 1]) ++k;
  return k;
}

bool changed_rect(const uint8_t* a, const uint8_t* b, int w, int h, std::size_t stride, Rect& r) {
  const auto row = static_cast<std::size_t>(w);
  auto at = [stride](int y) { return static_cast<std::size_t>(y) * stride; };
  int top = 0;
  while (top < h && std::memcmp(a + at(top), b + at(top), row) == 0) ++top;
  // Also taken when h is 0; r is then left untouched. Past this point row top differs, so the
  // upward scan below needs no bound.
  if (top == h) return false;
  int bottom = h - 1;
  while (std::memcmp(a + at(bottom), b + at(bottom), row) == 0) --bottom;
  // An empty range, so that the first row is searched over its full width.
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = a + at(y);
    const uint8_t* q = b + at(y);
    // Only what would widen the rectangle is looked at.
    const int x = first_difference(p, q, left);
    if (x < left) left = x;
    // With w = 10 and right = 4, columns 5 to 9 are compared; two equal at the end give z = 7, all
    // five equal give z = 4, no change.
    const int z = w - 1 - equal_tail(p + right + 1, q + right + 1, w - 1 - right);
    if (z > right) right = z;
  }
  r = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

// Eight bytes into each of four lanes at a time, which the processor works
// on side by side; a hash a byte at a time in one chain would cost the
// workers a good part of their time.
uint64_t hash_pixels(std::span<const uint8_t> pixels) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  auto mix = [](uint64_t h, uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 29);
  };
  // The length is part of the hash because a zero byte mixed into h = 0 below leaves 0: three and
  // five zero bytes differ only through this lane.
  uint64_t lanes[4] = {pixels.size(), 1, 2, 3};
  const uint8_t* p = pixels.data();
  std::size_t n = pixels.size();
  for (; n >= 32; n -= 32, p += 32)
    for (std::size_t k = 0; k < 4; ++k) {
      uint64_t word;
      std::memcpy(&word, p + 8 * k, 8);
      lanes[k] = mix(lanes[k], word);
    }
  uint64_t h = 0;
  for (std::size_t k = 0; k < n; ++k) h = mix(h, p[k]);
  for (uint64_t lane : lanes) h = mix(h, lane);
  return h;
}

std::size_t Repeats::KeyHash::operator()(const Key& k) const {
  const Rect& r = k.rect;
  return static_cast<std::size_t>(k.hash ^ (static_cast<uint64_t>(r.left) << 48 ^ static_cast<uint64_t>(r.top) << 32 ^
                                            static_cast<uint64_t>(r.width) << 16 ^ static_cast<uint64_t>(r.height)));
}

Repeats::Key Repeats::key_of(Rect rect, std::span<const uint8_t> pixels) {
  if (!hash_) return {rect, hash_pixels(pixels)};
  std::lock_guard lock(hash_mutex_);
  return {rect, hash_(pixels)};
}

std::size_t Repeats::match(const Key& key, std::span<const uint8_t> pixels) {
  std::lock_guard lock(mutex_);
  auto entry = find(key, pixels);
  if (entry == lru_.end()) return kNone;
  // splice moves the node without invalidating iterators, so the one in index_ stays good.
  lru_.splice(lru_.begin(), lru_, entry);
  return entry->frame;
}

void Repeats::keep(const Key& key, std::span<const uint8_t> pixels, std::size_t index) {
  // drop_oldest subtracts the buffer's real capacity, so this figure must equal it or bytes_
  // drifts.
  const std::size_t bytes = BufferPool::capacity_for(pixels.size());
  if (bytes > kBudget) return;
  {
    std::lock_guard lock(mutex_);
    if (find(key, pixels) != lru_.end()) return;
  }
  // Copied outside the lock: other workers look up meanwhile.
  std::vector<uint8_t> copy = buffers_.take(pixels.size());
  append(copy, pixels.data(), pixels.size());
  // Another thread may have kept an equal frame since the check. Both then stay, which costs room
  // but gives no wrong match.
  std::lock_guard lock(mutex_);
  lru_.push_front({key, std::move(copy), index});
  index_.emplace(key, lru_.begin());
  bytes_ += bytes;
  while (bytes_ > kBudget) drop_oldest();
}

// The caller holds mutex_, and must still hold it while using the iterator returned.
std::list<Repeats::Entry>::iterator Repeats::find(const Key& key, std::span<const uint8_t> pixels) {
  auto [from, to] = index_.equal_range(key);
  for (auto it = from; it != to; ++it)
    if (std::ranges::equal(it->second->pixels, pixels)) return it->second;
  return lru_.end();
}

// Needs mutex_ held and a list that is not empty. Entries may share a key, so the index entry is
// picked by its iterator; the node goes last, since its key and pixels are used until then.
void Repeats::drop_oldest() {
  auto oldest = std::prev(lru_.end());
  auto [from, to] = index_.equal_range(oldest->key);
  for (auto it = from; it != to; ++it)
    if (it->second == oldest) {
      index_.erase(it);
      break;
    }
  bytes_ -= oldest->pixels.capacity();
  buffers_.give(std::move(oldest->pixels));
  lru_.pop_back();
}

}  // namespace recorder
