// Reading .wav and .ogg files into clips, and the clip loader of the resource cache.
#include "platform/audio/AudioClip.h"

#include <SDL.h>  // SDL_LoadWAV_RW: parses the WAV header and data chunk

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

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

// Little-endian fields of an Ogg page or a Vorbis header.
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const unsigned char* p) {
  return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
}

// The rate and channels from the Vorbis identification header on the first Ogg page, and the
// length from the granule position (sample frames) of the stream's last page. Only headers are
// read: the mixer decodes the sound itself when it plays it.
bool MeasureOgg(AudioClip& clip, const std::string& where, std::string& error) {
  const std::vector<unsigned char>& d = clip.fileData;
  auto bad = [&](const char* why) {
    error = where + ": not a readable Ogg Vorbis file (" + why + ")";
    return false;
  };
  constexpr size_t kPageHeader = 27;  // bytes before a page's segment table
  auto pageAt = [&](size_t at) {
    return at + kPageHeader <= d.size() && std::memcmp(&d[at], "OggS", 4) == 0 && d[at + 4] == 0;
  };
  if (!pageAt(0)) return bad("no Ogg page at its start");
  const size_t body = kPageHeader + d[26];
  constexpr size_t kIdHeader = 30;  // bytes of the identification header
  if (body + kIdHeader > d.size()) return bad("its first page is cut short");
  if (d[body] != 1 || std::memcmp(&d[body + 1], "vorbis", 6) != 0)
    return bad("its first packet is no Vorbis identification header");
  const int channels = d[body + 11];
  const uint32_t rate = Le32(&d[body + 12]);
  if (rate == 0 || channels == 0) {
    error = where + ": Ogg Vorbis file without a sample rate or channels";
    return false;
  }
  // The last whole page of this stream whose granule position is set (a page on which no
  // packet ends carries -1; the header pages carry 0).
  const uint32_t serial = Le32(&d[14]);
  uint64_t frames = 0;
  bool found = false;
  for (size_t at = d.size() - kPageHeader + 1; at-- > 0 && !found;) {
    if (!pageAt(at) || Le32(&d[at + 14]) != serial) continue;
    const size_t segments = d[at + 26];
    if (at + kPageHeader + segments > d.size()) continue;
    size_t size = kPageHeader + segments;
    for (size_t i = 0; i < segments; ++i)
      size += d[at + kPageHeader + i];
    const uint64_t granule = Le64(&d[at + 6]);
    if (at + size > d.size() || granule == ~uint64_t{0} || granule == 0) continue;
    frames = granule;
    found = true;
  }
  if (!found) return bad("no page of sound gives its length");
  clip.frequency = static_cast<int>(rate);
  clip.channels = channels;
  clip.length = static_cast<float>(static_cast<double>(frames) / rate);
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

std::unique_ptr<AudioClip> AudioClip::FromMemory(std::vector<unsigned char> bytes, Format format,
                                                 const std::string& path, const std::string& where,
                                                 std::string& error) {
  if (bytes.empty()) {
    error = where + ": the file is empty";
    return nullptr;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = where + ": the file is too large for a clip";
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->path = path;
  clip->format = format;
  clip->fileData = std::move(bytes);
  clip->file = where;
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
  if (!ok) return nullptr;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& file, const std::string& path,
                                               std::string& error) {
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
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = file + ": read error";
    return nullptr;
  }
  return FromMemory(std::move(bytes), format, path, Resources::DisplayName(file), error);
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
