// Poisoned bytes on both sides of an adapter's video memory in the
// sanitized builds (the build defines OSSENDRA_VIDEO_GUARD with
// AddressSanitizer): a drawing routine that strays past either end of the
// memory is reported at the access, although the bytes beyond belong to the
// same object (the adapter's registers, the machine's other parts). In
// other builds the guard takes no room. The define, not the compiler's own
// sanitizer flag, decides, so that a program compiled with the sanitizer
// against a plain build of the library sees the library's own layout.
#pragma once

#ifdef OSSENDRA_VIDEO_GUARD
#include <sanitizer/asan_interface.h>
#endif

namespace pc {

#ifdef OSSENDRA_VIDEO_GUARD
class VideoGuard {
 public:
  VideoGuard() { ASAN_POISON_MEMORY_REGION(bytes_, sizeof bytes_); }
  VideoGuard(const VideoGuard&) : VideoGuard() {}
  VideoGuard& operator=(const VideoGuard&) { return *this; }
  ~VideoGuard() { ASAN_UNPOISON_MEMORY_REGION(bytes_, sizeof bytes_); }

 private:
  alignas(8) unsigned char bytes_[512];
};
#else
struct VideoGuard {};
#endif

}  // namespace pc
