// The image downloader: a routine per download on one persistent runner object.
#include "platform/net/ImageDownloader.h"

#include <stb_image.h>  // decoding PNG and JPEG into RGBA pixels

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {

// Runs the downloads. It sits on a hidden object kept across scene loads, so its routines
// do not end with the scene or with the target's object being hidden.
class ImageDownloadRunner : public Behaviour {
 public:
  struct Job {
    std::string url;
    Ref<DownloadedImage> target;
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
    DownloadedImage* target = job.target.get();
    if (!target) co_return;
    std::string error;
    if (!ImageDownloader::Decode(req->text(), *target, error)) {
      Debug::LogWarning("ImageDownloader: \"" + job.url + "\": " + error);
      co_return;
    }
    target->url = job.url;
    if (job.fadeSeconds <= 0) {
      target->alpha = 1;
      co_return;
    }
    target->alpha = 0;
    while (DownloadedImage* t = job.target.get()) {
      t->alpha = std::min(1.0f, t->alpha + Time::unscaledDeltaTime() / job.fadeSeconds);
      if (t->alpha >= 1) break;
      co_await NextFrame{};
    }
  }
};

const bool kRunnerRegistered = RegisterClass<ImageDownloadRunner>(
    "ImageDownloadRunner", [](ClassBuilder<ImageDownloadRunner>& c) { c.Base<Behaviour>(); });

const bool kDownloadedImageRegistered =
    RegisterClass<DownloadedImage>("DownloadedImage", [](ClassBuilder<DownloadedImage>& c) {
      c.Base<Behaviour>()
          .Field("url", &DownloadedImage::url)
          .Field("width", &DownloadedImage::width)
          .Field("height", &DownloadedImage::height)
          .Field("alpha", &DownloadedImage::alpha)
          .Field("loaded", &DownloadedImage::loaded)
          .Field("version", &DownloadedImage::version);
    });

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
  if (!target_ || !world) return;
  ImageDownloadRunner* runner = Runner(*world);
  runner->StartCoroutine(runner->Run({url_, target_, fadeSeconds_, timeoutSeconds_, maxBytes_}));
}

bool ImageDownloader::Decode(const std::string& bytes, DownloadedImage& target,
                             std::string& error) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
  int w = 0, h = 0, comp = 0;
  if (bytes.empty() || !stbi_info_from_memory(data, size, &w, &h, &comp)) {
    error =
        std::string("not a picture (") + (bytes.empty() ? "empty" : stbi_failure_reason()) + ")";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
            " pixels is over the limit of " + std::to_string(kMaxSide) + " a side";
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
  if (!pixels) {
    error = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
    return false;
  }
  target.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  target.file.assign(bytes.begin(), bytes.end());
  target.width = w;
  target.height = h;
  target.loaded = true;
  ++target.version;
  return true;
}

}  // namespace platform
