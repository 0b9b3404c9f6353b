// The browser's SDL2_mixer: linked into the program, so the table holds its own functions.
#include "platform/audio/internal/MixerLibrary.h"

namespace platform {

const MixerLibrary& Mixer() {
  static const MixerLibrary m{&::Mix_Init,
                              &::Mix_Quit,
                              &::Mix_OpenAudio,
                              &::Mix_CloseAudio,
                              &::Mix_AllocateChannels,
                              &::Mix_LoadWAV_RW,
                              &::Mix_FreeChunk,
                              &::Mix_PlayChannelTimed,
                              &::Mix_HaltChannel,
                              &::Mix_Volume,
                              &::Mix_Pause,
                              &::Mix_Resume,
                              &::Mix_Playing,
                              {}};
  return m;
}

}  // namespace platform
