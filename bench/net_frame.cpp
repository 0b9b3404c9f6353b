// The frames of a game while it talks to the network: five HTTPS requests and one
// 4096 x 4096 picture, all sent in one frame to a local HTTPS server (cpp-httplib on
// 127.0.0.1, with a self-signed certificate made now by openssl), complete while a headless
// world steps at 60 frames a second. Prints the longest World::Step (the Sends included in
// their frame's time) in milliseconds; no frame may pay for connecting, TLS set-up, the
// transfer or the decoding of the picture.
#include <httplib.h>
#include <stb_image_write.h>  // the picture the server hands out
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/DownloadedImage.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebRequest.h"

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRequests = 5;
constexpr int kSide = 4096;  // pixels
constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr int kMaxFrames = 60 * 60;  // a minute at most

// A picture that compresses like a photograph more than like a flat colour.
std::string Picture() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kSide) * kSide * 4);
  unsigned state = 12345;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    state = state * 1103515245u + 12345u;
    const size_t x = (i / 4) % kSide, y = (i / 4) / kSide;
    rgba[i] = static_cast<unsigned char>(x / 16 + (state >> 28));
    rgba[i + 1] = static_cast<unsigned char>(y / 16 + (state >> 29));
    rgba[i + 2] = static_cast<unsigned char>((x + y) / 32);
    rgba[i + 3] = 255;
  }
  std::string png;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
      },
      &png, kSide, kSide, 4, rgba.data(), kSide * 4);
  return png;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
  Debug::SetEcho(true);
  std::string pattern = (fs::temp_directory_path() / "morvak-bench-net-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "net_frame: openssl could not make a certificate\n");
    return 1;
  }

  const std::string png = Picture();
  const std::string text(20000, 't');
  httplib::SSLServer server(cert.c_str(), key.c_str());
  if (!server.is_valid()) {
    std::fprintf(stderr, "net_frame: the HTTPS server could not be set up\n");
    return 1;
  }
  server.Get("/text", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(text, "text/plain");
  });
  server.Get("/picture.png", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(png, "image/png");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "https://127.0.0.1:" + std::to_string(port);
  WebRequest::SetTrustedCertificates(cert);

  double longest = 0, total = 0;
  int frames = 0;
  bool complete = false;
  {
    World world;
    DownloadedImage* holder = world.CreateGameObject("Icon")->AddComponent<DownloadedImage>();
    world.Step(1.0f / 60);  // the scene's first frame: wakes and starts

    std::vector<std::shared_ptr<WebRequest>> requests;
    auto next = Clock::now();
    for (; frames < kMaxFrames; ++frames) {
      const auto start = Clock::now();
      if (frames == 0) {
        for (int i = 0; i < kRequests; ++i) {
          requests.push_back(WebRequest::Get(base + "/text"));
          requests.back()->Send();
        }
        ImageDownloader::Load(base + "/picture.png")
            .Into(holder)
            .WithMaxBytes(png.size() + 1)
            .Start();
      }
      world.Step(1.0f / 60);
      const double ms = Ms(Clock::now() - start);
      longest = std::max(longest, ms);
      total += ms;
      complete = holder->loaded && std::all_of(requests.begin(), requests.end(),
                                               [](const auto& r) { return r->isDone(); });
      if (complete) break;
      next += kFrame;
      std::this_thread::sleep_until(next);
    }
    for (const auto& r : requests)
      if (r->result() != WebRequest::Result::Success) {
        std::fprintf(stderr, "net_frame: a request failed: %s\n", r->error().c_str());
        complete = false;
      }
    if (holder->width != kSide) complete = false;
  }
  WebRequest::SetTrustedCertificates("");
  server.stop();
  serving.join();
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!complete) {
    std::fprintf(stderr, "net_frame: the transfers did not all complete in %d frames\n", frames);
    return 1;
  }
  std::printf("net_frames_until_complete: %d frames (%.0f ms of frame time in all)\n", frames + 1,
              total);
  bench::Print("net_longest_frame_5_https_and_4096_picture", longest, "ms", 4.0);
  return 0;
}
