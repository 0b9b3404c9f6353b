// What plays sound: the audio service hands every start, stop, pause and volume change of
// a source to a backend. The recording backend keeps them (headless runs and tests); the
// SDL2_mixer backend plays them on the sound card.
#pragma once

namespace platform {

class AudioClip;

// One start of a clip on a source (or a one-shot on top of it).
struct PlayRequest {
  int sourceId = 0;  // the source's instance id
  const AudioClip* clip = nullptr;
  float volume = 1;  // 0 to 1, the source's setting (times the one-shot's scale)
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool oneShot = false;
  double time = 0;  // seconds of real time since the world started
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` from its beginning. A source's new clip replaces the one it was playing;
  // a one-shot plays alongside it.
  virtual void Play(const PlayRequest& request) = 0;
  // Stops the source's clip and its one-shots.
  virtual void Stop(int sourceId) = 0;
  virtual void SetPaused(int sourceId, bool paused) = 0;
  // The source's clip (not a one-shot) ran to its end without looping.
  virtual void Finished(int /*sourceId*/) {}
  // A playing source's volume (0 to 1) or mute changed.
  virtual void SetVolume(int sourceId, float volume, bool mute) = 0;
  // `clip` is likely to play soon (a source woke holding it): a backend that decodes clips
  // may start on it now, off the frame.
  virtual void Prepare(const AudioClip& /*clip*/) {}
  // Once a frame, on the main thread, after the frame's plays: a backend that decodes off the
  // frame starts here what became ready.
  virtual void Update() {}
};

}  // namespace platform
