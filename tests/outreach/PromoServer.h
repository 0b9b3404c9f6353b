// A promotion host of our own for the cross-promotion tests: a web server on 127.0.0.1 with
// an ephemeral port. Each "host" is a path prefix ("/ok", "/missing" ...) under which the two
// files of the promotion host answer as that case needs: the id file and the icon, a 404, a
// 500, a body that never ends, an oversized body, a picture that is not a picture. It
// keeps the path of every request it receives.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace outreach_test {

class PromoServer {
 public:
  // A small real PNG (one of the game's icons).
  static std::string IconBytes() {
    std::ifstream in(std::string(MORVAK_SOURCE_DIR) + "/assets/resources/Sprites/Icons/Deer.png",
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The same file claiming 5000 x 5000 pixels (100 MB decoded) in its header.
  static std::string HugeIconBytes() {
    std::string png = IconBytes();
    const unsigned char side[4] = {0x00, 0x00, 0x13, 0x88};  // 5000, big-endian
    for (int k = 0; k < 4; ++k)
      png[16 + k] = png[20 + k] = static_cast<char>(side[k]);  // IHDR width, height
    return png;
  }

  PromoServer() {
    const std::string icon = IconBytes();
    // The id file, as the host serves it and with bodies that must never become addresses.
    Id("/ok", "com.example.promoted\n");
    Id("/crlf", "com.example.promoted\r\n");
    Id("/scheme", "https://evil.example/x");
    Id("/spaces", "com.example promoted");
    Id("/two-lines", "com.example.promoted\nFound Cross Promo Link: com.evil");
    Id("/option", "-n com.example");
    Id("/one-part", "promoted");
    Id("/empty", "");
    Id("/not-a-picture", "com.example.promoted");
    Id("/huge", "com.example.promoted");
    Icon("/ok", icon, "image/png");
    Icon("/crlf", icon, "image/png");
    Icon("/not-a-picture", "<html>this is not a picture</html>", "text/html");
    Icon("/huge", HugeIconBytes(), "image/png");
    for (const char* path : {"/missing", "/broken"}) {
      const int status = std::string(path) == "/missing" ? 404 : 500;
      server.Get(std::string(path) + ".*",
                 [status](const httplib::Request&, httplib::Response& res) {
                   res.status = status;
                   res.set_content("no", "text/plain");
                 });
    }
    server.Get("/oversized/img_cp/id-android.txt",
               [](const httplib::Request&, httplib::Response& res) {
                 res.set_content(std::string(10000, 'a'), "text/plain");
               });
    // A body that never ends: a byte now and then until the server stops.
    server.Get("/endless.*", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        while (!stopping_) {
          if (!sink.write("c", 1)) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
      });
    });
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.push_back(req.path);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    stopping_ = true;
    server.stop();
    thread_.join();
  }

  // The address of one of the hosts, "http://127.0.0.1:<port>/ok".
  std::string Host(const std::string& prefix) const {
    return "http://127.0.0.1:" + std::to_string(port) + prefix;
  }

  // A host on this machine where nothing listens: a port that was bound (never listened
  // on) and let go, so that a connection is refused at once.
  static std::string RefusingHost() {
    int port = 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
  }

  // How many requests have arrived for paths starting with `prefix`.
  int RequestsUnder(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& p : paths_)
      n += p.starts_with(prefix);
    return n;
  }

  httplib::Server server;
  int port = 0;

 private:
  void Id(const std::string& prefix, std::string body) {
    server.Get(prefix + "/img_cp/id-android.txt",
               [body](const httplib::Request&, httplib::Response& res) {
                 res.set_content(body, "text/plain");
               });
  }
  void Icon(const std::string& prefix, std::string bytes, std::string type) {
    server.Get(prefix + "/img_cp/256-android.png",
               [bytes, type](const httplib::Request&, httplib::Response& res) {
                 res.set_content(bytes, type);
               });
  }

  std::thread thread_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;  // of every request, in arrival order
};

}  // namespace outreach_test
