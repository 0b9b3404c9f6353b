// The world's audio service.
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Tasks.h"

namespace platform {

// Passes what sources ask for to the recording and, when one is set, to the output backend, and
// moves the sources' clocks once a frame. Play enters a source in playing_, which AfterUpdate
// walks to advance, wrap or end clips. Stop and SetPaused tell only the backends, because the
// source changes its own flags first. An output opened through SetOutputWhenOpen stays in opening_
// until AfterUpdate takes it, so the opening thread never touches output_.
AudioService::AudioService(World& world) : world_(world) {}
AudioService::~AudioService() {
  if (opening_.valid()) opening_.wait();  // the backend it opened closes with the future
}

double AudioService::Now() const {
  return world_.time().unscaledTime;
}

void AudioService::Each(const std::function<void(AudioBackend&)>& fn) {
  fn(recording_);
  if (output_) fn(*output_);
}

void AudioService::SetOutput(std::unique_ptr<AudioBackend> output) {
  output_ = std::move(output);
}

void AudioService::SetOutputWhenOpen(std::function<std::unique_ptr<AudioBackend>()> open) {
  // An earlier opening is waited out; if its backend was not taken yet, it is dropped when the
  // future is replaced below.
  if (opening_.valid()) opening_.wait();
  if (!tasks::Threaded()) {
    // No threads (the browser): the device opens here; WebAudio's opening does not block.
    std::promise<std::unique_ptr<AudioBackend>> opened;
    opened.set_value(open());
    opening_ = opened.get_future();
    return;
  }
  opening_ = std::async(std::launch::async, std::move(open));
}

void AudioService::Play(AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
  PlayRequest r;
  r.sourceId = source.GetInstanceID();
  r.clip = &clip;
  // A one-shot's scale can lift the product above 1: volume 0.8 at scale 2 gives 1.6, sent as 1.
  r.volume = std::clamp(volume, 0.0f, 1.0f);
  r.pitch = source.pitch > 0 ? source.pitch : 1;
  r.loop = oneShot ? false : source.loop;
  r.mute = source.mute;
  r.oneShot = oneShot;
  r.time = Now();
  Each([&](AudioBackend& b) { b.Play(r); });
  // A source that restarts, or stops and plays again within a frame, is still listed; a second
  // entry would run its clock twice as fast.
  if (!oneShot && std::none_of(playing_.begin(), playing_.end(),
                               [&](const Ref<AudioSource>& p) { return p.get() == &source; }))
    playing_.emplace_back(&source);
}

void AudioService::Prepare(const AudioClip& clip) {
  if (output_) output_->Prepare(clip);
}

void AudioService::Stop(AudioSource& source) {
  const int id = source.GetInstanceID();
  Each([&](AudioBackend& b) { b.Stop(id); });
}

void AudioService::SetPaused(AudioSource& source, bool paused) {
  const int id = source.GetInstanceID();
  Each([&](AudioBackend& b) { b.SetPaused(id, paused); });
}

void AudioService::AfterUpdate(float /*dt*/) {
  // A zero wait only polls, so the frame never blocks here. get() empties the future, so this
  // branch runs once per opening, even when it yields null.
  if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    if (std::unique_ptr<AudioBackend> opened = opening_.get()) {
      SetOutput(std::move(opened));
      // What plays already starts on the new output, from its beginning.
      for (const Ref<AudioSource>& ref : playing_) {
        AudioSource* s = ref.get();
        const AudioClip* clip = s ? s->playingClip_.get() : nullptr;
        if (!s || !s->playing_ || !clip) continue;
        PlayRequest r;
        r.sourceId = s->GetInstanceID();
        r.clip = clip;
        r.volume = std::clamp(s->volume, 0.0f, 1.0f);
        r.pitch = s->pitch > 0 ? s->pitch : 1;
        r.loop = s->loop;
        r.mute = s->mute;
        r.time = Now();
        // Sent to the output alone: the recording already holds this play and would count it
        // twice.
        output_->Play(r);
        if (s->paused_) output_->SetPaused(r.sourceId, true);
      }
    }
  }
  // Clips decoded off the frame since the last one start now.
  if (output_) output_->Update();
  // Sound runs in real time: the pause's time scale of 0.001 does not stretch a clip.
  const float dt = world_.time().unscaledDeltaTime;
  std::vector<Ref<AudioSource>> still;
  still.reserve(playing_.size());
  for (Ref<AudioSource>& ref : playing_) {
    AudioSource* s = ref.get();
    if (!s || !s->playing_) continue;
    const AudioClip* clip = s->playingClip_.get();
    if (!clip) {  // the clip went away under it
      // Stop leaves playing_ untouched, so calling it inside this loop is harmless; the source
      // drops out by not being moved to still.
      s->Stop();
      continue;
    }
    if (!s->paused_) {
      s->elapsed_ += dt * (s->pitch > 0 ? s->pitch : 1);
      if (s->elapsed_ >= clip->length) {
        if (!s->loop) {
          s->playing_ = false;
          s->elapsed_ = 0;
          s->playingClip_ = nullptr;
          const int id = s->GetInstanceID();
          Each([&](AudioBackend& b) { b.Finished(id); });
          continue;
        }
        // Keeps the overshoot so loops stay in time: 2.05 s into a 2 s clip becomes 0.05. A clip
        // of length 0 would make fmod return NaN.
        s->elapsed_ = clip->length > 0 ? std::fmod(s->elapsed_, clip->length) : 0;
      }
    }
    // Checked for paused sources too, so a change made during a pause reaches the backends before
    // the clip resumes.
    if (s->volume != s->sentVolume_ || s->mute != s->sentMute_) {
      s->sentVolume_ = s->volume;
      s->sentMute_ = s->mute;
      const int id = s->GetInstanceID();
      const float v = std::clamp(s->volume, 0.0f, 1.0f);
      Each([&](AudioBackend& b) { b.SetVolume(id, v, s->mute); });
    }
    still.push_back(std::move(ref));
  }
  playing_.swap(still);
}

}  // namespace platform
