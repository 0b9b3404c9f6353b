// A sound source on an object: one clip that it plays, stops, pauses and loops, plus
// one-shots on top. A disabled source, or one on an inactive object, does not play; a muted
// one plays silently (its time runs, nothing is heard). Playing time is real time: the
// pause's time scale does not slow sound.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {

class AudioService;

class AudioSource : public Behaviour {
 public:
  AudioClip* clip = nullptr;  // null plays nothing
  float volume = 1;           // 0 to 1
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` each time the source becomes enabled and active
  float pitch = 1;          // playback speed; the mixer backend plays at 1, timing follows it

  // Starts `clip` from its beginning (a clip already playing starts over). Does nothing
  // without a clip; a disabled source or inactive object logs a warning and stays silent.
  void Play();
  void Stop();
  // Pause keeps the position; UnPause goes on from there. Play after Pause starts over.
  void Pause();
  void UnPause();
  // Plays `oneShot` once alongside the source's clip, at `volumeScale` times its volume.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);

  bool isPlaying() const { return playing_ && !paused_; }
  // Play or Stop, for content and scripts that set the flag by name.
  void SetPlaying(bool play);
  // Seconds into the playing clip.
  float time() const { return elapsed_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioService;
  bool CanPlay(const char* what) const;

  bool playing_ = false;
  bool paused_ = false;
  float elapsed_ = 0;           // seconds of the clip played (pitch applied)
  Ref<AudioClip> playingClip_;  // the clip started by Play
  float sentVolume_ = 1;        // what the backend was last told
  bool sentMute_ = false;
};

}  // namespace platform
