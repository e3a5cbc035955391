#include "frontends/window/speaker.h"

#include "frontends/window/controls.h"
#include "frontends/window/quiet_stderr.h"

#include <algorithm>
#include <iostream>

namespace window {

Speaker::Speaker(bool mute, int volume) : volume_(volume) {
  if (!mute) open();
}

Speaker::~Speaker() {
  if (device_) SDL_CloseAudioDevice(device_);
}

void Speaker::pump(pc::Machine& m) {
  block_.clear();
  synth_.render_until(m.now_ns(), m.sound_events(), block_);
  if (block_.empty()) return;
  if (!device_) return;
  bool sounding = false;
  for (int16_t s : block_) sounding = sounding || s != 0;
  uint32_t queued = SDL_GetQueuedAudioSize(device_) / 2;
  if (!sounding) {
    // Silence only keeps a playing tail in step; it is not queued up.
    if (queued == 0 || queued > 2 * kCushion) return;
  } else if (queued == 0) {
    // A sound after silence: a little lead so that the device does not
    // run dry between the pieces the program's pace delivers.
    std::vector<int16_t> lead(kCushion, 0);
    SDL_QueueAudio(device_, lead.data(), static_cast<uint32_t>(lead.size() * 2));
  }
  played_.resize(block_.size());
  for (std::size_t k = 0; k < block_.size(); ++k) played_[k] = at_volume(block_[k], volume_);
  SDL_QueueAudio(device_, played_.data(), static_cast<uint32_t>(played_.size() * 2));
}

void Speaker::open() {
  SDL_AudioSpec want{};
  want.freq = sound::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  {
    // Without a sound card the audio libraries SDL tries print their own
    // complaints on standard error; the one line below says it instead.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  if (!device_) {
    // No sound card: the dummy driver keeps the same timing, silently.
    std::cerr << "ossendra: no sound device (" << SDL_GetError() << "); running silent\n";
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

}  // namespace window
