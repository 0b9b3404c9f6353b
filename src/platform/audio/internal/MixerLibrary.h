// SDL2_mixer's entry points, reached through one table. On the desktop the library is loaded
// by the first device that opens (on the thread that opens it), not with the program: it and
// the thirty-odd decoder libraries it needs (FluidSynth, ModPlug, FLAC, Opus, ...) would
// otherwise be mapped and relocated before main, on the way to the first frame
// (MixerLibrary.cpp). The browser links it in (web/MixerLibrary.cpp).
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform {

struct MixerLibrary {
  decltype(&::Mix_Init) Init = nullptr;
  decltype(&::Mix_Quit) Quit = nullptr;
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_Pause) Pause = nullptr;
  decltype(&::Mix_Resume) Resume = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  std::string error;  // why it could not be loaded; empty when it was
};

// The table, loaded once by the first caller (thread-safe). When `error` is set, the entry
// points are not all there and none may be called.
const MixerLibrary& Mixer();

}  // namespace platform
