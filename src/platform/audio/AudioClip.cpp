// Reading .wav and .ogg files into clips, and the clip loader of the resource cache.
#include "platform/audio/AudioClip.h"

#include <SDL.h>  // SDL_LoadWAV_RW: parses the WAV header and data chunk

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>  // the length, rate and channels of an Ogg Vorbis file

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace platform {
namespace {

// Decodes the whole file once to learn its rate, channels and length. The clip's fileData must
// already be filled, because the stream reads straight from that memory without copying it.
bool MeasureWav(AudioClip& clip, const std::string& where, std::string& error) {
  // The cast to int cannot overflow, since FromMemory refuses anything above INT32_MAX bytes.
  SDL_RWops* rw = SDL_RWFromConstMem(clip.fileData.data(), static_cast<int>(clip.fileData.size()));
  if (!rw) {
    error = where + ": " + SDL_GetError();
    return false;
  }
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  // The 1 tells SDL to close the stream itself, on failure too, so no path here frees `rw`.
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &bytes)) {
    error = where + ": not a readable WAV file (" + SDL_GetError() + ")";
    return false;
  }
  // The decoded samples are dropped because the byte count is all that is needed; the clip keeps
  // the encoded file.
  SDL_FreeWAV(buffer);
  // The bytes of one sample across all channels: 16-bit stereo gives 16 / 8 * 2 = 4. The check
  // below also protects the division that follows from a zero.
  const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
  if (wav.freq <= 0 || frameBytes <= 0) {
    error = where + ": WAV file without a sample rate or channels";
    return false;
  }
  clip.frequency = wav.freq;
  clip.channels = wav.channels;
  // Whole frames divided by the rate: 176400 bytes at 4 per frame are 44100 frames, which at 44100
  // Hz last 1 second. The integer division drops an incomplete last frame.
  clip.length =
      static_cast<float>(bytes / static_cast<Uint32>(frameBytes)) / static_cast<float>(wav.freq);
  return true;
}

bool MeasureOgg(AudioClip& clip, const std::string& where, std::string& error) {
  int code = 0;
  // The decoder reads from fileData in place, so that vector must not change until the close
  // below.
  stb_vorbis* v = stb_vorbis_open_memory(clip.fileData.data(),
                                         static_cast<int>(clip.fileData.size()), &code, nullptr);
  if (!v) {
    error = where + ": not a readable Ogg Vorbis file (decoder error " + std::to_string(code) + ")";
    return false;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  clip.frequency = static_cast<int>(info.sample_rate);
  clip.channels = info.channels;
  // The length has to be asked for while the decoder is still open. The rate and channels were
  // copied into the clip, so they can be checked after the close.
  clip.length = stb_vorbis_stream_length_in_seconds(v);
  stb_vorbis_close(v);
  if (clip.frequency <= 0 || clip.channels <= 0) {
    error = where + ": Ogg Vorbis file without a sample rate or channels";
    return false;
  }
  return true;
}

// Goes by the file name alone and does not look at the contents.
AudioClip::Format FormatOfFile(const std::string& file) {
  auto endsWith = [&](const char* ext) {
    const std::string e(ext);
    if (file.size() < e.size()) return false;
    // Compares from the start of the suffix, ignoring the case of the file name, so "JUMP.WAV" is
    // accepted. The extension passed in must itself be lower case.
    for (size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(file[file.size() - e.size() + i])) != e[i])
        return false;
    return true;
  };
  if (endsWith(".wav")) return AudioClip::Format::Wav;
  if (endsWith(".ogg")) return AudioClip::Format::Ogg;
  return AudioClip::Format::None;
}

}  // namespace

// Checks the size, moves the bytes into a new clip, then lets the reader for `format` fill in the
// length, rate and channels.
std::unique_ptr<AudioClip> AudioClip::FromMemory(std::vector<unsigned char> bytes, Format format,
                                                 const std::string& path, const std::string& where,
                                                 std::string& error) {
  if (bytes.empty()) {
    error = where + ": the file is empty";
    return nullptr;
  }
  // Both readers take the size as an int, so a larger file is refused before any cast.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = where + ": the file is too large for a clip";
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->path = path;
  clip->format = format;
  // Must come before the measuring calls, which read the clip's own copy of the file.
  clip->fileData = std::move(bytes);
  bool ok = false;
  switch (format) {
    case Format::Wav:
      ok = MeasureWav(*clip, where, error);
      break;
    case Format::Ogg:
      ok = MeasureOgg(*clip, where, error);
      break;
    case Format::None:
      error = where + ": a clip is a .wav or .ogg file";
      break;
  }
  // A reader that failed may have filled in some fields; the clip is destroyed here, so a
  // half-measured one never reaches the caller.
  if (!ok) return nullptr;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, const std::string& path,
                                               std::string& error) {
  // Tested before the file is opened, so an unsupported extension is reported as such even when
  // the file does not exist.
  const Format format = FormatOfFile(file);
  if (format == Format::None) {
    error = file + ": a clip is a .wav or .ogg file";
    return nullptr;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be opened";
    return nullptr;
  }
  // The extra parentheses around the first iterator matter: without them the line would declare a
  // function instead of reading the file.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = file + ": read error";
    return nullptr;
  }
  return FromMemory(std::move(bytes), format, path, file, error);
}

std::unique_ptr<AudioClip> AudioClip::Silent(const std::string& path, float seconds) {
  auto clip = std::make_unique<AudioClip>();
  clip->path = path;
  // A negative length, or one that is not a number, becomes 0. The format stays None and fileData
  // stays empty.
  clip->length = seconds > 0 ? seconds : 0;
  return clip;
}

void RegisterAudioClipLoader() {
  Resources::RegisterLoader(
      typeid(AudioClip), {".wav", ".ogg"},
      [](const std::string& file, const std::string& path) -> std::unique_ptr<Resource> {
        std::string error;
        // The cache expects a Resource pointer, null on failure. LoadFile's error already begins
        // with the file name, so it is logged as it is.
        std::unique_ptr<AudioClip> clip = AudioClip::LoadFile(file, path, error);
        if (!clip) Debug::LogError(error);  // the cache adds the path that went missing
        return clip;
      });
}

namespace {
// The resource cache is made on first use, so registering from a static is safe.
const bool kLoaderRegistered = (RegisterAudioClipLoader(), true);
}  // namespace

}  // namespace platform
