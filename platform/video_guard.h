// Bytes on both sides of an adapter's video memory, poisoned in the
// sanitized builds (the build defines OSSENDRA_VIDEO_GUARD with
// AddressSanitizer): a drawing routine that strays past either end of the
// memory is reported at the access, although the bytes beyond belong to the
// same object (the adapter's registers, the machine's other parts). The
// bytes are there in every build, so that no option changes the size of an
// adapter or of the machine: a program built one way links with a library
// built the other. Only video_guard.cpp, compiled with the PC model, looks
// at the define.
#pragma once

namespace pc {

class VideoGuard {
 public:
  VideoGuard();
  VideoGuard(const VideoGuard&) : VideoGuard() {}
  VideoGuard& operator=(const VideoGuard&) { return *this; }
  ~VideoGuard();

 private:
  // Read only where the guard is poisoned; the bytes are its whole purpose.
  [[maybe_unused]] alignas(8) unsigned char bytes_[512];
};

}  // namespace pc
