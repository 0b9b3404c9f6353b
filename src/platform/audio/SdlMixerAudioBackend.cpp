// Playing through SDL2_mixer: one mixer channel per playing clip, chunks decoded once per
// clip, off the frame, and kept until the device closes.
#include "platform/audio/SdlMixerAudioBackend.h"

#include <SDL.h>        // the audio subsystem and the driver hint
#include <SDL_mixer.h>  // channels, chunks, WAV and Ogg decoding

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/internal/MixerLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Tasks.h"

namespace platform {

namespace {

// One clip's decode, shared by the frame and the task that does it. The task owns everything
// but `done` until it sets it; the frame owns it all after reading `done` as true.
struct Decode {
  std::vector<unsigned char> bytes;  // a copy: the clip may be unloaded while it decodes
  Mix_Chunk* chunk = nullptr;        // the result; null when the mixer cannot decode it
  std::string error;                 // the mixer's reason, read on the decoding thread
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
};

// One decode at a time: the decoders are not known to be safe to run side by side.
std::mutex& DecodeLock() {
  static std::mutex m;
  return m;
}

void RunDecode(Decode& d) {
  std::unique_lock<std::mutex> lock(DecodeLock());
  // Cancelled by the device's closing, while it waited for the decodes before it.
  if (!d.cancelled.load(std::memory_order_acquire)) {
    if (SDL_RWops* rw = SDL_RWFromConstMem(d.bytes.data(), static_cast<int>(d.bytes.size()))) {
      // Closed here, not by the mixer: SDL_mixer 2.6 leaks the stream of a file it cannot
      // recognise when asked to free it.
      d.chunk = Mixer().LoadWAV_RW(rw, 0);
      SDL_RWclose(rw);
    }
    if (!d.chunk) d.error = Mix_GetError();  // SDL keeps the error per thread
  }
  lock.unlock();
  // SDL keeps what it stores per thread (the error text) until told to let it go; a task's
  // thread ends without SDL knowing. Not in the browser: the task runs on the main thread.
  if (tasks::Threaded()) SDL_TLSCleanup();
  d.bytes = {};
  d.done.store(true, std::memory_order_release);
}

using Clock = std::chrono::steady_clock;

int MixVolume(float volume, bool mute) {
  if (mute) return 0;
  return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

struct SdlMixerAudioBackend::Impl {
  struct Owner {
    int sourceId = 0;
    bool oneShot = false;
  };
  // A clip's chunk by clip instance id: decoding, decoded, or known not to decode.
  struct Chunk {
    std::shared_ptr<Decode> decode;  // while the task runs
    Mix_Chunk* chunk = nullptr;      // null once decoded: the mixer cannot decode it
    std::string name;                // for the error: the clip's path and file
  };
  // A play asked for before its clip was decoded.
  struct Waiting {
    PlayRequest request;  // `clip` is not used: the clip may go while it waits
    int clipId = 0;
    Clock::time_point asked;
    bool paused = false;
  };
  std::unordered_map<int, Chunk> chunks;
  std::vector<Waiting> waiting;              // in the order asked
  std::vector<Owner> channels;               // who last started each channel
  std::unordered_map<int, int> mainChannel;  // source -> channel of its clip
  double effectPatience = kEffectPatience;

  bool Owns(int channel, int sourceId) const {
    return channel >= 0 && channel < static_cast<int>(channels.size()) &&
           channels[channel].sourceId == sourceId;
  }
  // The clip's chunk entry, its decode started on first sight (`started` tells).
  Chunk& Request(const AudioClip& clip, bool* started = nullptr) {
    auto [it, added] = chunks.try_emplace(clip.GetInstanceID());
    Chunk& c = it->second;
    if (started) *started = added;
    if (!added) return c;
    c.name = "AudioClip \"" + clip.path + "\"" + (clip.file.empty() ? "" : " (" + clip.file + ")");
    auto d = std::make_shared<Decode>();
    d->bytes = clip.fileData;
    c.decode = d;
    tasks::Run([d] { RunDecode(*d); });
    return c;
  }
  // Takes in the decodes that finished; false while this one is still decoding.
  bool Ready(Chunk& c) {
    if (c.decode) {
      if (!c.decode->done.load(std::memory_order_acquire)) return false;
      c.chunk = c.decode->chunk;
      if (!c.chunk)
        Debug::LogError(c.name + ": the mixer cannot decode it (" + c.decode->error + ")");
      c.decode.reset();
    }
    return true;
  }
  void DropWaiting(int sourceId, bool mainOnly) {
    std::erase_if(waiting, [&](const Waiting& w) {
      return w.request.sourceId == sourceId && (!mainOnly || !w.request.oneShot);
    });
  }
  // Starts the decoded clip on a free channel (more channels when all are busy); the channel,
  // or -1 when none could be had.
  int Start(const PlayRequest& r, Mix_Chunk* chunk) {
    int ch = Mixer().PlayChannelTimed(-1, chunk, r.loop ? -1 : 0, -1);
    if (ch < 0) {  // every channel busy: make more once
      const int n = static_cast<int>(channels.size()) * 2;
      Mixer().AllocateChannels(n);
      channels.resize(n);
      ch = Mixer().PlayChannelTimed(-1, chunk, r.loop ? -1 : 0, -1);
      if (ch < 0) return -1;
    }
    if (ch >= static_cast<int>(channels.size())) channels.resize(ch + 1);
    Mixer().Volume(ch, MixVolume(r.volume, r.mute));
    channels[ch] = {r.sourceId, r.oneShot};
    if (!r.oneShot) mainChannel[r.sourceId] = ch;
    return ch;
  }
  // At close: stops the decodes not begun, waits for those running and lets their chunks go.
  void Settle() {
    for (auto& [id, c] : chunks) {
      if (!c.decode) continue;
      c.decode->cancelled.store(true, std::memory_order_release);
      // Without threads the task runs on this thread, between frames: cancelled before it
      // ran, it decodes nothing.
      if (tasks::Threaded())
        while (!c.decode->done.load(std::memory_order_acquire))
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (c.decode->done.load(std::memory_order_acquire) && c.decode->chunk)
        Mixer().FreeChunk(c.decode->chunk);
      c.decode.reset();
    }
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
  impl_->Settle();
  for (auto& [id, c] : impl_->chunks)
    if (c.chunk) Mixer().FreeChunk(c.chunk);
  impl_->chunks.clear();
  impl_->waiting.clear();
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
  bool started = false;
  Impl::Chunk& c = impl_->Request(*r.clip, &started);
  if (!r.oneShot) {
    // The source's new clip cuts off the one it plays, or the one it waits for, at once.
    auto it = impl_->mainChannel.find(r.sourceId);
    if (it != impl_->mainChannel.end()) {
      if (impl_->Owns(it->second, r.sourceId)) Mixer().HaltChannel(it->second);
      impl_->mainChannel.erase(it);
    }
    impl_->DropWaiting(r.sourceId, true);
  }
  // A decode begun just now is taken in by Update, later in the same frame at the soonest,
  // whatever the decoding thread's speed.
  if (started || !impl_->Ready(c)) {
    Impl::Waiting w;
    w.request = r;
    w.request.clip = nullptr;
    w.clipId = r.clip->GetInstanceID();
    w.asked = Clock::now();
    impl_->waiting.push_back(w);
    return;
  }
  if (c.chunk) impl_->Start(r, c.chunk);
}

void SdlMixerAudioBackend::Update() {
  if (!open_ || impl_->waiting.empty()) return;
  const Clock::time_point now = Clock::now();
  std::vector<Impl::Waiting> still;
  for (Impl::Waiting& w : impl_->waiting) {
    auto it = impl_->chunks.find(w.clipId);
    if (it == impl_->chunks.end()) continue;
    Impl::Chunk& c = it->second;
    const bool ready = impl_->Ready(c);
    // A short effect heard late is worse than not heard: one that would start more than its
    // patience after it was asked for is dropped. A loop (music, an ambience) starts whenever
    // it is ready.
    const double waited = std::chrono::duration<double>(now - w.asked).count();
    if (!w.request.loop && waited > impl_->effectPatience) {
      Debug::Log(c.name + ": " + (ready ? "decoded " : "still decoding ") +
                 std::to_string(static_cast<int>(waited * 1000)) +
                 " ms after it was asked for, not played");
      continue;
    }
    if (!ready) {
      still.push_back(std::move(w));
      continue;
    }
    if (!c.chunk) continue;  // reported by Ready
    const int ch = impl_->Start(w.request, c.chunk);
    if (w.paused && ch >= 0) Mixer().Pause(ch);  // paused while it waited
  }
  impl_->waiting.swap(still);
}

void SdlMixerAudioBackend::Prepare(const AudioClip& clip) {
  if (open_ && !clip.fileData.empty()) impl_->Request(clip);
}

void SdlMixerAudioBackend::SetEffectPatience(double seconds) {
  impl_->effectPatience = seconds;
}

bool SdlMixerAudioBackend::IsWaiting(int sourceId) const {
  return std::any_of(impl_->waiting.begin(), impl_->waiting.end(),
                     [&](const Impl::Waiting& w) { return w.request.sourceId == sourceId; });
}

void SdlMixerAudioBackend::Stop(int sourceId) {
  if (!open_) return;
  impl_->DropWaiting(sourceId, false);
  for (size_t ch = 0; ch < impl_->channels.size(); ++ch)
    if (impl_->channels[ch].sourceId == sourceId) {
      Mixer().HaltChannel(static_cast<int>(ch));
      impl_->channels[ch] = {};
    }
  impl_->mainChannel.erase(sourceId);
}

void SdlMixerAudioBackend::SetPaused(int sourceId, bool paused) {
  if (!open_) return;
  for (Impl::Waiting& w : impl_->waiting)
    if (w.request.sourceId == sourceId) w.paused = paused;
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
  for (Impl::Waiting& w : impl_->waiting)
    if (w.request.sourceId == sourceId && !w.request.oneShot) {
      w.request.volume = volume;
      w.request.mute = mute;
    }
  auto it = impl_->mainChannel.find(sourceId);
  if (it != impl_->mainChannel.end() && impl_->Owns(it->second, sourceId))
    Mixer().Volume(it->second, MixVolume(volume, mute));
}

void SdlMixerAudioBackend::Finished(int sourceId) {
  impl_->mainChannel.erase(sourceId);
  // The clip's time ran out while it was still decoding: its moment passed.
  impl_->DropWaiting(sourceId, true);
}

bool SdlMixerAudioBackend::IsChannelPlaying(int sourceId) const {
  if (!open_) return false;
  auto it = impl_->mainChannel.find(sourceId);
  return it != impl_->mainChannel.end() && impl_->Owns(it->second, sourceId) &&
         Mixer().Playing(it->second);
}

}  // namespace platform
