// The window's speaker: the program's tones and bells rendered as the
// program runs (common/sound) and played on an SDL audio device; without a
// sound device, SDL's dummy driver keeps the same timing, silently.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frontends/common/sound.h"
#include "platform/machine.h"

namespace window {

class Speaker {
 public:
  // `volume`: percent of the tones' own level played. Nothing is kept
  // once queued: --audio-out renders the same samples itself.
  Speaker(bool mute, int volume);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Renders up to the machine's present moment and queues it for playing.
  void pump(pc::Machine& m);
  void set_volume(int volume) { volume_ = volume; }
  int volume() const { return volume_; }

 private:
  static constexpr uint32_t kCushion = 2048;  // samples, about 46 ms
  void open();

  int volume_;
  SDL_AudioDeviceID device_ = 0;
  sound::ToneSynth synth_;
  std::vector<int16_t> block_, played_;
};

}  // namespace window
