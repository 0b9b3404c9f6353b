// The world's audio: sources report their plays here, and the service hands them to the
// recording (always) and to an output backend when one is set (the desktop build sets the
// SDL2_mixer backend; a headless run has none). Each frame it runs the playing sources'
// clocks, ends clips that ran out and passes on volume and mute changes.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace platform {

class AudioSource;
class AudioClip;

class AudioService : public Service {
 public:
  explicit AudioService(World& world);
  ~AudioService() override;

  RecordingAudioBackend& recording() { return recording_; }
  const RecordingAudioBackend& recording() const { return recording_; }
  // True if a clip with this resource path was heard since the start.
  bool WasPlayed(const std::string& path) const { return recording_.WasPlayed(path); }

  // The backend that sounds the plays, or null (recording only). Replacing it stops what
  // the old one was playing.
  void SetOutput(std::unique_ptr<AudioBackend> output);
  AudioBackend* output() const { return output_.get(); }
  // Opens an output on a thread of its own (an audio device may take a tenth of a second and
  // more to open, which the first frame must not wait for) and sets it at the first frame
  // after it opened; sources playing by then (music, loops) start on it from their
  // beginning. `open` returns null when there is no output to be had. The service waits for
  // the thread when it closes.
  void SetOutputWhenOpen(std::function<std::unique_ptr<AudioBackend>()> open);
  bool outputOpening() const { return opening_.valid(); }

  // Step 6 of the frame: advance playing sources by the frame's real time.
  void AfterUpdate(float dt) override;

  // Called by AudioSource.
  void Play(AudioSource& source, const AudioClip& clip, float volume, bool oneShot);
  void Stop(AudioSource& source);
  // A source woke holding `clip`: the output may decode it now, before it is asked to play.
  void Prepare(const AudioClip& clip);
  void SetPaused(AudioSource& source, bool paused);

 private:
  double Now() const;
  void Each(const std::function<void(AudioBackend&)>& fn);

  World& world_;
  RecordingAudioBackend recording_;
  std::unique_ptr<AudioBackend> output_;
  std::future<std::unique_ptr<AudioBackend>> opening_;  // SetOutputWhenOpen's thread
  std::vector<Ref<AudioSource>> playing_;               // sources whose clip is playing or paused
};

}  // namespace platform
