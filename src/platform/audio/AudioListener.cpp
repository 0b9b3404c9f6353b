// Registration of the listener, so that content may name it.
#include "platform/audio/AudioListener.h"

#include "platform/reflect/Registry.h"

namespace platform {
namespace {

const bool kAudioListenerRegistered = RegisterClass<AudioListener>(
    "AudioListener", [](ClassBuilder<AudioListener>& c) { c.Base<Behaviour>(); });

}  // namespace
}  // namespace platform
