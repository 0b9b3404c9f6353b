// A web server on 127.0.0.1 with an ephemeral port for the net tests, and a frame loop
// helper that steps the world until a request ends.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/WebRequest.h"
#include "support/TestWorld.h"

namespace net_test {

class LocalServer {
 public:
  LocalServer() {
    server.Get("/img_cp/id-android.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("com.example.promoted\n", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(10000, 'x'), "text/plain");
    });
    server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        const std::string part(1000, 'y');
        for (int i = 0; i < 10; ++i)
          sink.write(part.data(), part.size());
        sink.done();
        return true;
      });
    });
    server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.set_content("at last", "text/plain");
    });
    // One request a connection: a kept-alive connection would hold the server's stop for
    // its keep-alive time.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    Release();
    server.stop();
    thread_.join();
  }
  // Lets the requests held at "/held" be answered.
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  httplib::Server server;
  int port = 0;

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// Steps frames (with a short real pause each, for the network) until `req` is done; false
// if it has not finished after `frames` frames.
inline bool StepUntilDone(testing_support::TestWorld& world, const platform::WebRequest& req,
                          int frames = 3000) {
  for (int i = 0; i < frames && !req.isDone(); ++i) {
    world.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return req.isDone();
}

}  // namespace net_test
