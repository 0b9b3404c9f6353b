// The desktop's SDL2_mixer, loaded with dlopen when the first sound device opens.
#include "platform/audio/internal/MixerLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <class F>
bool Find(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out && error.empty()) error = std::string(kMixerLibrary) + " has no " + name;
  return out != nullptr;
}

MixerLibrary LoadMixer() {
  MixerLibrary m;
  // Kept loaded for the rest of the run: chunks and the mixer's thread outlive any one device.
  void* lib = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    m.error =
        std::string("the sound library cannot be loaded (") + (why ? why : kMixerLibrary) + ")";
    return m;
  }
  Find(lib, "Mix_Init", m.Init, m.error);
  Find(lib, "Mix_Quit", m.Quit, m.error);
  Find(lib, "Mix_OpenAudio", m.OpenAudio, m.error);
  Find(lib, "Mix_CloseAudio", m.CloseAudio, m.error);
  Find(lib, "Mix_AllocateChannels", m.AllocateChannels, m.error);
  Find(lib, "Mix_LoadWAV_RW", m.LoadWAV_RW, m.error);
  Find(lib, "Mix_FreeChunk", m.FreeChunk, m.error);
  Find(lib, "Mix_PlayChannelTimed", m.PlayChannelTimed, m.error);
  Find(lib, "Mix_HaltChannel", m.HaltChannel, m.error);
  Find(lib, "Mix_Volume", m.Volume, m.error);
  Find(lib, "Mix_Pause", m.Pause, m.error);
  Find(lib, "Mix_Resume", m.Resume, m.error);
  Find(lib, "Mix_Playing", m.Playing, m.error);
  return m;
}

}  // namespace

const MixerLibrary& Mixer() {
  static const MixerLibrary m = LoadMixer();
  return m;
}

}  // namespace platform
