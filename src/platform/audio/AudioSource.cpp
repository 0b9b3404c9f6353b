// Sources: their play state lives here, their clocks run in the audio service.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {

// Keeps a source's play state and passes its requests to the world's AudioService. Play and
// PlayOneShot need a clip and must get past CanPlay; Play then resets the clock and notes the
// clip, volume and mute that the service's AfterUpdate works from. Pause and UnPause act only
// while a clip is in play, whereas Stop has no such condition, because OnDisable and OnDestroy
// rely on it to clean up.
bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled() && world()) return true;
  Debug::LogWarning(std::string("AudioSource on \"") + gameObject()->Path() + "\": " + what +
                    " on a disabled audio source or inactive object plays nothing");
  return false;
}

void AudioSource::Play() {
  if (!clip || !CanPlay("Play")) return;
  playing_ = true;
  paused_ = false;
  elapsed_ = 0;
  // Held apart from clip, so assigning another clip during play does not change which length the
  // service measures against until the next Play.
  playingClip_ = clip;
  // The request below already carries volume and mute. Noting them as sent keeps AfterUpdate from
  // passing them on again as a change.
  sentVolume_ = volume;
  sentMute_ = mute;
  world()->GetService<AudioService>().Play(*this, *clip, volume, false);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot || !CanPlay("PlayOneShot")) return;
  // No play state changes here, so isPlaying() and time() go on describing the source's own clip.
  // The service clamps the product: a volume of 0.8 with a scale of 2 plays at 1.
  world()->GetService<AudioService>().Play(*this, *oneShot, volume * volumeScale, true);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  elapsed_ = 0;
  playingClip_ = nullptr;
  // Also ends one-shots. FindService: stopping while the world is torn down must not make
  // a new service.
  if (World* w = world())
    if (AudioService* audio = w->FindService<AudioService>()) audio->Stop(*this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioService* audio = world()->FindService<AudioService>()) audio->SetPaused(*this, true);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_ || !CanPlay("UnPause")) return;
  paused_ = false;
  if (AudioService* audio = world()->FindService<AudioService>()) audio->SetPaused(*this, false);
}

// Setting true on a source that is already playing starts its clip over, as Play does.
void AudioSource::SetPlaying(bool play) {
  if (play)
    Play();
  else
    Stop();
}

void AudioSource::Awake() {
  // Made now, not inside another service's hook where a new service would upset its loop.
  AudioService& audio = world()->GetService<AudioService>();
  // The scene names this clip: decoded off the frame from now, it is ready when it plays.
  if (clip) audio.Prepare(*clip);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
}

namespace {

const bool kAudioSourceRegistered =
    RegisterClass<AudioSource>("AudioSource", [](ClassBuilder<AudioSource>& c) {
      c.Base<Behaviour>()
          .Field("clip", &AudioSource::clip)
          .Field("volume", &AudioSource::volume)
          .Field("mute", &AudioSource::mute)
          .Field("loop", &AudioSource::loop)
          .Field("playOnAwake", &AudioSource::playOnAwake)
          .Field("pitch", &AudioSource::pitch)
          .Property("isPlaying", &AudioSource::isPlaying, &AudioSource::SetPlaying)
          .Method("Play", &AudioSource::Play)
          .Method("Stop", &AudioSource::Stop)
          .Method("Pause", &AudioSource::Pause)
          .Method("UnPause", &AudioSource::UnPause);
    });

}  // namespace
}  // namespace platform
