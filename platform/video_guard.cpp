/*
 * Poisons the guard bytes while the object lives and unpoisons them on destruction, so later use
 * of that storage isn't reported.
 */
#include "platform/video_guard.h"

#ifdef OSSENDRA_VIDEO_GUARD
#include <sanitizer/asan_interface.h>
#endif

namespace pc {

#ifdef OSSENDRA_VIDEO_GUARD
VideoGuard::VideoGuard() { ASAN_POISON_MEMORY_REGION(bytes_, sizeof bytes_); }
VideoGuard::~VideoGuard() { ASAN_UNPOISON_MEMORY_REGION(bytes_, sizeof bytes_); }
#else
VideoGuard::VideoGuard() = default;
VideoGuard::~VideoGuard() = default;
#endif

}  // namespace pc
