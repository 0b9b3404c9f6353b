// Playing through SDL2_mixer: one mixer channel per playing clip, chunks decoded once per
// clip and kept until the device closes.
#include "platform/audio/SdlMixerAudioBackend.h"

#include <SDL.h>        // the audio subsystem and the driver hint
#include <SDL_mixer.h>  // channels, chunks, WAV and Ogg decoding

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/internal/MixerLibrary.h"
#include "platform/core/Log.h"

namespace platform {

struct SdlMixerAudioBackend::Impl {
  struct Owner {
    int sourceId = 0;
    bool oneShot = false;
  };
  std::unordered_map<int, Mix_Chunk*> chunks;  // by clip instance id; null: cannot decode
  std::vector<Owner> channels;                 // who last started each channel
  std::unordered_map<int, int> mainChannel;    // source -> channel of its clip

  bool Owns(int channel, int sourceId) const {
    return channel >= 0 && channel < static_cast<int>(channels.size()) &&
           channels[channel].sourceId == sourceId;
  }
  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    auto it = chunks.find(clip.GetInstanceID());
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw =
            SDL_RWFromConstMem(clip.fileData.data(), static_cast<int>(clip.fileData.size()))) {
      // Closed here, not by the mixer: SDL_mixer 2.6 leaks the stream of a file it cannot
      // recognise when asked to free it.
      chunk = Mixer().LoadWAV_RW(rw, 0);
      SDL_RWclose(rw);
    }
    if (!chunk)
      Debug::LogError("AudioClip \"" + clip.path + "\": the mixer cannot decode it (" +
                      Mix_GetError() + ")");
    chunks[clip.GetInstanceID()] = chunk;  // a failure is reported once
    return chunk;
  }
};

namespace {
constexpr int kRate = 44100;         // samples per second
constexpr int kBufferFrames = 1024;  // about 23 ms of latency at 44.1 kHz
constexpr int kChannels = 32;        // mixer channels to begin with; doubled when all are busy

bool TryOpen(const std::string& driver) {
  if (!driver.empty())
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mixer().OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

int MixVolume(float volume, bool mute) {
  if (mute) return 0;
  return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() : impl_(std::make_unique<Impl>()) {}
SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  Close();
}

bool SdlMixerAudioBackend::Open(std::string& error, const std::string& driver) {
  if (open_) return true;
  if (!Mixer().error.empty()) {
    error = Mixer().error;
    return false;
  }
  bool ok = TryOpen(driver);
  if (!ok) {
    const std::string first = SDL_GetError();
    // No sound card: quit the subsystem (TryOpen did), force the dummy driver, try again.
    ok = TryOpen("dummy");
    if (!ok) {
      error = "audio device: " + first + "; dummy driver: " + SDL_GetError();
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      return false;
    }
    Debug::Log("audio: no usable sound device (" + first + "), using the dummy driver");
  }
  Mixer().Init(MIX_INIT_OGG);  // without it .ogg clips fail to decode, each with a log line
  Mixer().AllocateChannels(kChannels);
  impl_->channels.assign(kChannels, {});
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  open_ = true;
  return true;
}

void SdlMixerAudioBackend::Close() {
  if (!open_) return;
  Mixer().HaltChannel(-1);
  for (auto& [id, chunk] : impl_->chunks)
    if (chunk) Mixer().FreeChunk(chunk);
  impl_->chunks.clear();
  impl_->channels.clear();
  impl_->mainChannel.clear();
  Mixer().CloseAudio();
  Mixer().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  open_ = false;
  driver_.clear();
}

void SdlMixerAudioBackend::Play(const PlayRequest& r) {
  if (!open_ || !r.clip || r.clip->fileData.empty()) return;  // silent clips have no data
  Mix_Chunk* chunk = impl_->ChunkFor(*r.clip);
  if (!chunk) return;
  if (!r.oneShot) {
    auto it = impl_->mainChannel.find(r.sourceId);
    if (it != impl_->mainChannel.end()) {
      if (impl_->Owns(it->second, r.sourceId)) Mixer().HaltChannel(it->second);
      impl_->mainChannel.erase(it);
    }
  }
  int ch = Mixer().PlayChannelTimed(-1, chunk, r.loop ? -1 : 0, -1);
  if (ch < 0) {  // every channel busy: make more once
    const int n = static_cast<int>(impl_->channels.size()) * 2;
    Mixer().AllocateChannels(n);
    impl_->channels.resize(n);
    ch = Mixer().PlayChannelTimed(-1, chunk, r.loop ? -1 : 0, -1);
    if (ch < 0) return;
  }
  if (ch >= static_cast<int>(impl_->channels.size())) impl_->channels.resize(ch + 1);
  Mixer().Volume(ch, MixVolume(r.volume, r.mute));
  impl_->channels[ch] = {r.sourceId, r.oneShot};
  if (!r.oneShot) impl_->mainChannel[r.sourceId] = ch;
}

void SdlMixerAudioBackend::Stop(int sourceId) {
  if (!open_) return;
  for (size_t ch = 0; ch < impl_->channels.size(); ++ch)
    if (impl_->channels[ch].sourceId == sourceId) {
      Mixer().HaltChannel(static_cast<int>(ch));
      impl_->channels[ch] = {};
    }
  impl_->mainChannel.erase(sourceId);
}

void SdlMixerAudioBackend::SetPaused(int sourceId, bool paused) {
  if (!open_) return;
  for (size_t ch = 0; ch < impl_->channels.size(); ++ch)
    if (impl_->channels[ch].sourceId == sourceId) {
      if (paused)
        Mixer().Pause(static_cast<int>(ch));
      else
        Mixer().Resume(static_cast<int>(ch));
    }
}

void SdlMixerAudioBackend::SetVolume(int sourceId, float volume, bool mute) {
  if (!open_) return;
  auto it = impl_->mainChannel.find(sourceId);
  if (it != impl_->mainChannel.end() && impl_->Owns(it->second, sourceId))
    Mixer().Volume(it->second, MixVolume(volume, mute));
}

void SdlMixerAudioBackend::Finished(int sourceId) {
  impl_->mainChannel.erase(sourceId);
}

bool SdlMixerAudioBackend::IsChannelPlaying(int sourceId) const {
  if (!open_) return false;
  auto it = impl_->mainChannel.find(sourceId);
  return it != impl_->mainChannel.end() && impl_->Owns(it->second, sourceId) &&
         Mixer().Playing(it->second);
}

}  // namespace platform
