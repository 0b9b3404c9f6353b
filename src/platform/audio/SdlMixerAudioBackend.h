// The backend that sounds clips through SDL2_mixer. Open() brings up the audio device; on a
// machine without a sound card (CI, containers) it falls back to SDL's "dummy" driver, which
// accepts and mixes everything and outputs nothing, so the same code path runs everywhere.
// The audio service records every play as well, whichever backend sounds it.
//
// A clip is decoded once, the first time it is asked for (or when a source wakes holding it),
// by a task off the frame: asking never waits for a decode. A play asked for before its clip
// is decoded starts at the first frame after the decode, unless it is an effect (a clip that
// does not loop) that has waited longer than its patience: a late effect is dropped, with a
// log line, as its moment has passed. Loops (music, ambiences) start whenever they are ready.
// A clip the mixer cannot decode is reported once, with its path and file, and plays nothing.
// Without threads (the browser) the decode runs on the main loop between two frames.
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
  void Prepare(const AudioClip& clip) override;
  void Update() override;

  // Seconds an effect may wait for its decode before it is dropped (kEffectPatience unless
  // set; tests set it).
  static constexpr double kEffectPatience = 0.25;
  void SetEffectPatience(double seconds);
  // Whether a play of the source waits for its clip's decode (tests).
  bool IsWaiting(int sourceId) const;

  // Whether the mixer is sounding the source's clip (tests).
  bool IsChannelPlaying(int sourceId) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool open_ = false;
  std::string driver_;
};

}  // namespace platform
