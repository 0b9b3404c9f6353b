// A sound loaded by resource path ("SFX/Jump" from assets/resources/SFX/Jump.wav or .ogg).
// The clip keeps the encoded file and what was learnt from it (length, rate, channels); the
// backend that plays it decodes it in its own format, and a headless run needs no decoder
// beyond the one that measures the length.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Resource.h"

namespace platform {

class AudioClip : public Resource {
 public:
  enum class Format { None, Wav, Ogg };

  Format format = Format::None;
  float length = 0;   // seconds at pitch 1
  int frequency = 0;  // samples per second
  int channels = 0;
  // The file as it was read; empty for a silent clip.
  std::vector<unsigned char> fileData;
  // Where it was read from, as messages name it ("assets/resources/SFX/Roar.ogg"); empty for
  // a silent clip.
  std::string file;

  // Reads a .wav or .ogg file. Null with `error` ("<file>: not a WAV file") when the file
  // cannot be read or decoded.
  static std::unique_ptr<AudioClip> LoadFile(const std::string& file, const std::string& path,
                                             std::string& error);
  // The same from bytes in memory; `where` names them in the error.
  static std::unique_ptr<AudioClip> FromMemory(std::vector<unsigned char> bytes, Format format,
                                               const std::string& path, const std::string& where,
                                               std::string& error);
  // A clip without sound data that lasts `seconds` (tests, placeholders).
  static std::unique_ptr<AudioClip> Silent(const std::string& path, float seconds);
};

// Makes clips loadable by path through the resource cache: "<path>.wav", then "<path>.ogg"
// under assets/resources/. Done once at start-up by this module itself; calling it again
// replaces the loader with an equal one.
void RegisterAudioClipLoader();

}  // namespace platform
