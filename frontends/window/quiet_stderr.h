// Standard error silenced for a while: the audio and display libraries SDL
// loads print their own complaints there when there is no sound card or no
// display, and the front end says it in one line of its own instead.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace window {

// Standard error sent to /dev/null for the lifetime of the object.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(2)) {
    int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace window
