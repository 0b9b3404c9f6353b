// The backend that sounds clips through SDL2_mixer. Open() brings up the audio device; on a
// machine without a sound card (CI, containers) it falls back to SDL's "dummy" driver, which
// accepts and mixes everything and outputs nothing, so the same code path runs everywhere.
// The audio service records every play as well, whichever backend sounds it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace platform {

class SdlMixerAudioBackend : public AudioBackend {
 public:
  SdlMixerAudioBackend();
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  // Opens the device, trying `driver` first when given (else SDL's own choice), then the
  // "dummy" driver. False (with `error`) only when not even that works.
  bool Open(std::string& error, const std::string& driver = "");
  void Close();
  bool isOpen() const { return open_; }
  // The SDL audio driver in use ("pulseaudio", "alsa", "dummy" ...).
  const std::string& driverName() const { return driver_; }

  void Play(const PlayRequest& request) override;
  void Stop(int sourceId) override;
  void SetPaused(int sourceId, bool paused) override;
  void SetVolume(int sourceId, float volume, bool mute) override;
  void Finished(int sourceId) override;

  // Whether the mixer is sounding the source's clip (tests).
  bool IsChannelPlaying(int sourceId) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool open_ = false;
  std::string driver_;
};

}  // namespace platform
