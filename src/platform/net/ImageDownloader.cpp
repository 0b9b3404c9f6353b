// The image downloader: a routine per download on one persistent runner object.
#include "platform/net/ImageDownloader.h"

#include <stb_image.h>  // decoding PNG and JPEG into RGBA pixels

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Tasks.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UIService.h"

namespace platform {
namespace {

// A decoded picture before it goes into its target.
struct Picture {
  std::vector<unsigned char> rgba;  // 8 bits a channel, top row first
  int width = 0;
  int height = 0;
};

// stb_image's reason for the last failure on this thread (it keeps one a thread), in words a
// log reader can follow.
std::string FailureReason() {
  const char* reason = stbi_failure_reason();
  if (!reason || !*reason) return "no reason given by the decoder";
  const std::string r = reason;
  if (r == "unknown image type") return "not a PNG, JPEG, BMP, GIF or other known format";
  if (r == "outofmem") return "out of memory";
  if (r == "outofdata") return "the file ends before the picture does";
  return r;
}

// The size a picture's header gives, read here for the formats the decoder reads the size
// of only on the way to decoding (its own check refuses very large pictures as "unknown").
// False when the header is not one of PNG, GIF, BMP or JPEG, or is cut short.
bool HeaderSize(const std::string& bytes, long long& w, long long& h) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const auto be32 = [&](size_t i) {
    return (static_cast<long long>(at(i)) << 24) | (at(i + 1) << 16) | (at(i + 2) << 8) | at(i + 3);
  };
  const auto le16 = [&](size_t i) { return static_cast<long long>(at(i) | (at(i + 1) << 8)); };
  if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
      bytes.compare(12, 4, "IHDR") == 0) {
    w = be32(16);
    h = be32(20);
    return true;
  }
  if (bytes.size() >= 10 &&
      (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0)) {
    w = le16(6);
    h = le16(8);
    return true;
  }
  if (bytes.size() >= 26 && bytes.compare(0, 2, "BM") == 0) {
    const auto le32 = [&](size_t i) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(at(i)) |
                                       (static_cast<std::uint32_t>(at(i + 1)) << 8) |
                                       (static_cast<std::uint32_t>(at(i + 2)) << 16) |
                                       (static_cast<std::uint32_t>(at(i + 3)) << 24));
    };
    w = std::llabs(static_cast<long long>(le32(18)));
    h = std::llabs(static_cast<long long>(le32(22)));  // negative: rows top first
    return true;
  }
  if (bytes.size() >= 4 && at(0) == 0xff && at(1) == 0xd8) {
    // Segments up to the first frame header (SOF0 to SOF15, less DHT, JPG and DAC).
    size_t i = 2;
    while (i + 4 <= bytes.size()) {
      if (at(i) != 0xff) return false;
      const unsigned char marker = at(i + 1);
      if (marker == 0xff) {  // fill byte
        ++i;
        continue;
      }
      if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
        i += 2;
        continue;
      }
      const size_t length = (static_cast<size_t>(at(i + 2)) << 8) | at(i + 3);
      if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
        if (i + 9 > bytes.size()) return false;
        h = (at(i + 5) << 8) | at(i + 6);
        w = (at(i + 7) << 8) | at(i + 8);
        return true;
      }
      if (marker == 0xd9 || marker == 0xda || length < 2) return false;
      i += 2 + length;
    }
  }
  return false;
}

bool OverTheLimit(long long w, long long h, std::string& error) {
  if (w > 0 && h > 0 && w <= ImageDownloader::kMaxSide && h <= ImageDownloader::kMaxSide &&
      w * h <= ImageDownloader::kMaxPixels)
    return false;
  error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
          " pixels is over the limit of " + std::to_string(ImageDownloader::kMaxSide) +
          " a side and " + std::to_string(ImageDownloader::kMaxPixels) + " pixels";
  return true;
}

// `picture` made to fit within `maxW` x `maxH`, keeping its shape: each new pixel the average
// of the pixels it covers, weighted by their alpha (so clear pixels do not darken the edges).
void ScaleDown(Picture& picture, int maxW, int maxH) {
  const int w = picture.width, h = picture.height;
  if (maxW <= 0 || maxH <= 0 || (w <= maxW && h <= maxH)) return;
  const double scale = std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h);
  const int ow = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int oh = std::max(1, static_cast<int>(std::lround(h * scale)));
  std::vector<unsigned char> out(static_cast<std::size_t>(ow) * oh * 4);
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(ow) * 5);  // r*a, g*a, b*a, a, count
  const unsigned char* src = picture.rgba.data();
  for (int oy = 0; oy < oh; ++oy) {
    const int y0 = static_cast<int>(static_cast<long long>(oy) * h / oh);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(oy + 1) * h / oh));
    std::fill(sums.begin(), sums.end(), 0);
    for (int y = y0; y < y1; ++y) {
      const unsigned char* row = src + static_cast<std::size_t>(y) * w * 4;
      for (int ox = 0; ox < ow; ++ox) {
        const int x0 = static_cast<int>(static_cast<long long>(ox) * w / ow);
        const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(ox + 1) * w / ow));
        std::uint64_t* sum = &sums[static_cast<std::size_t>(ox) * 5];
        for (int x = x0; x < x1; ++x) {
          const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
          sum[0] += static_cast<std::uint64_t>(p[0]) * p[3];
          sum[1] += static_cast<std::uint64_t>(p[1]) * p[3];
          sum[2] += static_cast<std::uint64_t>(p[2]) * p[3];
          sum[3] += p[3];
          sum[4] += 1;
        }
      }
    }
    for (int ox = 0; ox < ow; ++ox) {
      const std::uint64_t* sum = &sums[static_cast<std::size_t>(ox) * 5];
      unsigned char* q = &out[(static_cast<std::size_t>(oy) * ow + ox) * 4];
      for (int c = 0; c < 3; ++c)
        q[c] = sum[3] ? static_cast<unsigned char>((sum[c] + sum[3] / 2) / sum[3]) : 0;
      q[3] = static_cast<unsigned char>((sum[3] + sum[4] / 2) / sum[4]);
    }
  }
  picture.rgba = std::move(out);
  picture.width = ow;
  picture.height = oh;
}

// Decodes `bytes` and scales the picture down to fit within `maxW` x `maxH` pixels (0: as
// it is).
bool DecodePicture(const std::string& bytes, Picture& out, std::string& error, int maxW = 0,
                   int maxH = 0) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int w = 0, h = 0, comp = 0;
  if (bytes.empty()) {
    error = "not a picture (the answer is empty)";
    return false;
  }
  // Only the header is read here: the size is checked before a pixel is decoded.
  long long headerW = 0, headerH = 0;
  if (HeaderSize(bytes, headerW, headerH) && OverTheLimit(headerW, headerH, error)) return false;
  if (!stbi_info_from_memory(data, size, &w, &h, &comp)) {
    error = "not a picture (" + FailureReason() + ")";
    return false;
  }
  if (OverTheLimit(w, h, error)) return false;
  stbi_uc* decoded = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
  if (!decoded) {
    error = "the picture cannot be decoded (" + FailureReason() + ")";
    return false;
  }
  out.rgba.assign(decoded, decoded + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(decoded);
  out.width = w;
  out.height = h;
  ScaleDown(out, maxW, maxH);
  return true;
}

// A picture decoded off the frame (a task: a thread of its own on the desktop), so that a large one
// costs the frame nothing: the routine waits (frame by frame) for `done`. Shared by the routine and
// the thread, so either may end first.
struct DecodeJob {
  std::string bytes;                // the file, moved out of the request
  std::vector<unsigned char> file;  // the same bytes for the holder, copied on the thread
  Picture picture;
  std::string error;
  bool ok = false;
  std::atomic<bool> done{false};

  static std::shared_ptr<DecodeJob> Start(std::string bytes, int maxW, int maxH) {
    auto job = std::make_shared<DecodeJob>();
    job->bytes = std::move(bytes);
    tasks::Run([job, maxW, maxH] {
      job->ok = DecodePicture(job->bytes, job->picture, job->error, maxW, maxH);
      if (job->ok) job->file.assign(job->bytes.begin(), job->bytes.end());
      job->bytes.clear();
      job->bytes.shrink_to_fit();
      job->done.store(true, std::memory_order_release);
    });
    return job;
  }
};

// Puts a decoded picture into its holder and, when there is one, the UI image: the image
// shows the holder's sprite, whose pixels are replaced in place by a later picture.
bool Commit(const std::string& url, std::vector<unsigned char> file, Picture picture,
            DownloadedImage& holder, Image* image, std::string& error) {
  if (image) {
    if (holder.sprite) {
      if (!holder.sprite->SetPixels(std::move(picture.rgba), picture.width, picture.height, error))
        return false;
      holder.sprite->path = url;
    } else {
      holder.sprite =
          Sprite::FromPixels(url, std::move(picture.rgba), picture.width, picture.height, error);
      if (!holder.sprite) return false;
    }
    image->sprite = holder.sprite.get();
    holder.pixels.clear();
    holder.pixels.shrink_to_fit();
  } else {
    holder.pixels = std::move(picture.rgba);
  }
  holder.file = std::move(file);
  holder.width = picture.width;
  holder.height = picture.height;
  holder.url = url;
  holder.loaded = true;
  ++holder.version;
  return true;
}

}  // namespace

// Runs the downloads. It sits on a hidden object kept across scene loads, so its routines
// do not end with the scene or with the target's object being hidden. (In the platform
// namespace, not an unnamed one, because DownloadedImage lets it keep a fade's end there.)
class ImageDownloadRunner : public Behaviour {
 public:
  struct Job {
    std::string url;
    Ref<DownloadedImage> target;
    Ref<Image> image;
    bool intoImage = false;  // the target is `image`, else `target`
    float fadeSeconds = 0;
    float timeoutSeconds = -1;
    std::size_t maxBytes = 0;
  };

  Routine Run(Job job) {
    auto req = WebRequest::Get(job.url);
    if (job.timeoutSeconds >= 0) req->timeoutSeconds = job.timeoutSeconds;
    if (job.maxBytes > 0) req->maxResponseBytes = job.maxBytes;
    co_await req->Send();
    if (req->result() != WebRequest::Result::Success) {
      Debug::LogWarning("ImageDownloader: " + req->error());
      co_return;
    }
    if (!TargetAlive(job)) co_return;
    int maxW = 0, maxH = 0;
    DrawnSize(job, maxW, maxH);
    std::shared_ptr<DecodeJob> decoding = DecodeJob::Start(req->TakeText(), maxW, maxH);
    req.reset();
    // A named wait, not a temporary in the co_await: g++ 12 can destroy such a temporary twice.
    WaitUntil decoded{[decoding] { return decoding->done.load(std::memory_order_acquire); }};
    co_await decoded;
    if (!decoding->ok) {
      Debug::LogWarning("ImageDownloader: \"" + job.url + "\": " + decoding->error);
      co_return;
    }
    if (!TargetAlive(job)) co_return;  // gone while the picture was decoded
    std::string error;
    DownloadedImage* holder = Holder(job);
    Image* image = job.intoImage ? job.image.get() : holder->GetComponent<Image>();
    if (!Commit(job.url, std::move(decoding->file), std::move(decoding->picture), *holder, image,
                error)) {
      Debug::LogWarning("ImageDownloader: \"" + job.url + "\": " + error);
      co_return;
    }
    const int version = holder->version;
    const Ref<DownloadedImage> held(holder);
    const Ref<Image> shown(image);
    if (job.fadeSeconds <= 0) {
      holder->alpha = 1;
      // A fade this picture cut short hands the image its own alpha back.
      if (image && holder->fadeTo_ >= 0) image->colour.a = holder->fadeTo_;
      holder->fadeTo_ = -1;
      co_return;
    }
    holder->alpha = 0;
    if (image && holder->fadeTo_ < 0) holder->fadeTo_ = image->colour.a;
    // The fade counts real time, and ends early when the holder goes or a newer picture
    // (whose own fade takes over) arrives.
    while (DownloadedImage* t = held.get()) {
      if (t->version != version) break;
      t->alpha = std::min(1.0f, t->alpha + Time::unscaledDeltaTime() / job.fadeSeconds);
      if (Image* img = shown.get(); img && t->fadeTo_ >= 0) img->colour.a = t->fadeTo_ * t->alpha;
      if (t->alpha >= 1) {
        t->fadeTo_ = -1;
        break;
      }
      co_await NextFrame{};
    }
  }

 private:
  // The pixels the picture will be drawn at: the size of the UI image that shows it on the
  // screen as it is now, at most kMaxUploadSide a side; 0 x 0 (as it is) when no UI image
  // shows it.
  static void DrawnSize(const Job& job, int& w, int& h) {
    const Image* image = job.intoImage ? job.image.get() : job.target->GetComponent<Image>();
    if (!image) return;
    const Vector2 screen = image->world()->GetService<UIService>().screenSize();
    const Rect rect = RectLayout::ScreenRectOf(image->gameObject(), screen);
    const auto side = [](float pixels) {
      if (!(pixels >= 1)) return ImageDownloader::kMaxUploadSide;  // not laid out yet
      return static_cast<int>(std::min<float>(std::ceil(pixels), ImageDownloader::kMaxUploadSide));
    };
    w = side(rect.width);
    h = side(rect.height);
  }

  static bool TargetAlive(const Job& job) {
    return job.intoImage ? job.image.get() != nullptr : job.target.get() != nullptr;
  }
  // The component that holds the picture: the target itself, or the one on the target
  // image's object (added for the first picture).
  static DownloadedImage* Holder(const Job& job) {
    if (!job.intoImage) return job.target.get();
    Image* image = job.image.get();
    if (DownloadedImage* h = image->GetComponent<DownloadedImage>()) return h;
    return image->gameObject()->AddComponent<DownloadedImage>();
  }
};

namespace {

const bool kRunnerRegistered = RegisterClass<ImageDownloadRunner>(
    "ImageDownloadRunner", [](ClassBuilder<ImageDownloadRunner>& c) { c.Base<Behaviour>(); });

ImageDownloadRunner* Runner(World& world) {
  if (auto* r = world.FindObjectOfType<ImageDownloadRunner>(true)) return r;
  GameObject* go = world.CreateGameObject("ImageDownloader");
  world.DontDestroyOnLoad(go);
  return go->AddComponent<ImageDownloadRunner>();
}

}  // namespace

ImageDownloader ImageDownloader::Load(const std::string& url) {
  ImageDownloader d;
  d.url_ = url;
  return d;
}

ImageDownloader& ImageDownloader::Into(DownloadedImage* target) {
  target_ = target;
  image_ = nullptr;
  return *this;
}

ImageDownloader& ImageDownloader::Into(Image* target) {
  image_ = target;
  target_ = nullptr;
  return *this;
}

ImageDownloader& ImageDownloader::WithFadeTime(float seconds) {
  fadeSeconds_ = seconds;
  return *this;
}

ImageDownloader& ImageDownloader::WithTimeout(float seconds) {
  timeoutSeconds_ = seconds;
  return *this;
}

ImageDownloader& ImageDownloader::WithMaxBytes(std::size_t bytes) {
  maxBytes_ = bytes;
  return *this;
}

void ImageDownloader::Start() {
  World* world = World::Current();
  const bool intoImage = image_.get() != nullptr;
  if (!(intoImage || target_) || !world) return;
  ImageDownloadRunner* runner = Runner(*world);
  runner->StartCoroutine(
      runner->Run({url_, target_, image_, intoImage, fadeSeconds_, timeoutSeconds_, maxBytes_}));
}

bool ImageDownloader::Decode(const std::string& bytes, DownloadedImage& target,
                             std::string& error) {
  Picture picture;
  if (!DecodePicture(bytes, picture, error)) return false;
  return Commit(target.url, std::vector<unsigned char>(bytes.begin(), bytes.end()),
                std::move(picture), target, nullptr, error);
}

}  // namespace platform
