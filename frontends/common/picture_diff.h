// Comparing pictures: where two differ, and which earlier frame a new one
// repeats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "frontends/common/buffer_pool.h"

namespace recorder {

// A rectangle of a picture: `width` columns from `left`, `height` rows from `top`.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// Where two byte rows first differ, looking at most at `n` bytes (n if
// they are the same).
int first_difference(const uint8_t* a, const uint8_t* b, int n);
// How many bytes at the ends of two rows of `n` bytes are the same.
int equal_tail(const uint8_t* a, const uint8_t* b, int n);

// The smallest rectangle holding every pixel where two pictures of `w` x
// `h` differ (their rows `stride` bytes apart), or false when they are the
// same.
bool changed_rect(const uint8_t* a, const uint8_t* b, int w, int h, std::size_t stride, Rect& r);

// A hash of a frame's pixels, for finding the frames it may repeat.
using PixelHash = std::function<uint64_t(std::span<const uint8_t>)>;
uint64_t hash_pixels(std::span<const uint8_t> pixels);

// The frames compressed lately, with their pixels, as many as fit a budget
// (the one used longest ago goes first). A frame of the same rectangle, the
// same hash and, compared in full, the same pixels as one of them repeats
// that frame's image. Safe to use from several threads at once.
class Repeats {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;

  // `hash` empty: hash_pixels. The pixels of a frame dropped go to `buffers`.
  Repeats(PixelHash hash, BufferPool& buffers) : hash_(std::move(hash)), buffers_(buffers) {}
  Repeats(const Repeats&) = delete;
  Repeats& operator=(const Repeats&) = delete;

  struct Key {
    Rect rect;
    uint64_t hash;
    bool operator==(const Key&) const = default;
  };
  Key key_of(Rect rect, std::span<const uint8_t> pixels);

  // The index of the kept frame these pixels repeat, or kNone. Two equal
  // frames looked up at once, before either is kept, both miss: which of
  // them gives the image does not change the file.
  std::size_t match(const Key& key, std::span<const uint8_t> pixels);
  // Keeps a copy of the pixels of the frame `index`, unless they are too
  // large or equal to a frame kept already. The copy goes into a buffer
  // that a frame or a repeat gave back, so that memory is reused rather
  // than faulted in afresh.
  void keep(const Key& key, std::span<const uint8_t> pixels, std::size_t index);

 private:
  // Some fifty full VGA screens: enough for the frames of a question's
  // boxes to be there when the next question opens them again (the
  // buffers' whole capacity counts).
  static constexpr std::size_t kBudget = std::size_t{12} << 20;

  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    std::vector<uint8_t> pixels;
    std::size_t frame;
  };

  std::list<Entry>::iterator find(const Key& key, std::span<const uint8_t> pixels);
  void drop_oldest();

  PixelHash hash_;
  std::mutex hash_mutex_;  // a hash given may keep a state
  BufferPool& buffers_;
  std::mutex mutex_;
  std::list<Entry> lru_;  // the one used latest first
  std::unordered_multimap<Key, std::list<Entry>::iterator, KeyHash> index_;
  std::size_t bytes_ = 0;  // the capacity of the buffers kept
};

}  // namespace recorder
