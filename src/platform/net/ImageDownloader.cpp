// The image downloader: a routine per download on one persistent runner object.
#include "platform/net/ImageDownloader.h"

#include <stb_image.h>  // decoding PNG and JPEG into RGBA pixels

#include <algorithm>
#include <atomic>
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

bool DecodePicture(const std::string& bytes, Picture& out, std::string& error) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int w = 0, h = 0, comp = 0;
  if (bytes.empty()) {
    error = "not a picture (the answer is empty)";
    return false;
  }
  // Only the header is read here: the size is checked before a pixel is decoded.
  if (!stbi_info_from_memory(data, size, &w, &h, &comp)) {
    error = "not a picture (" + FailureReason() + ")";
    return false;
  }
  const long long pixels = static_cast<long long>(w) * h;
  if (w <= 0 || h <= 0 || w > ImageDownloader::kMaxSide || h > ImageDownloader::kMaxSide ||
      pixels > ImageDownloader::kMaxPixels) {
    error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
            " pixels is over the limit of " + std::to_string(ImageDownloader::kMaxSide) +
            " a side and " + std::to_string(ImageDownloader::kMaxPixels) + " pixels";
    return false;
  }
  stbi_uc* decoded = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
  if (!decoded) {
    error = "the picture cannot be decoded (" + FailureReason() + ")";
    return false;
  }
  out.rgba.assign(decoded, decoded + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(decoded);
  out.width = w;
  out.height = h;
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

  static std::shared_ptr<DecodeJob> Start(std::string bytes) {
    auto job = std::make_shared<DecodeJob>();
    job->bytes = std::move(bytes);
    tasks::Run([job] {
      job->ok = DecodePicture(job->bytes, job->picture, job->error);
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
    std::shared_ptr<DecodeJob> decoding = DecodeJob::Start(req->TakeText());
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
