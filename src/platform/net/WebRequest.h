// A web GET that a routine waits for without holding up the frame:
//
//   Routine GetLink(std::string url) {
//     auto req = WebRequest::Get(url);
//     co_await req->Send();
//     if (req->result() == WebRequest::Result::Success) Debug::Log(req->text());
//   }
//
// The transfer runs in libcurl's multi interface, advanced once a frame by the world's
// WebService (frame step 1); a frame never waits on the network. Only http and https
// addresses are fetched, TLS certificates are always verified, and every request has a
// time limit and a size limit. Dropping the last reference (the routine ended or was
// abandoned) aborts the transfer.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Routine.h"

namespace platform {

struct WebCore;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result {
    InProgress,           // not sent, or not finished
    Success,              // the server answered with a status below 400
    ConnectionError,      // no answer: refused, unresolved, TLS failure, time limit, bad address
    ProtocolError,        // the server answered with a status of 400 or more
    DataProcessingError,  // the answer could not be taken: over the size limit, bad encoding
  };

  static constexpr float kDefaultTimeoutSeconds = 20;
  static constexpr std::size_t kDefaultMaxResponseBytes = 4 * 1024 * 1024;

  static std::shared_ptr<WebRequest> Get(const std::string& url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Seconds of real time from Send to the end of the answer; over it the request
  // ends as ConnectionError. Set before Send.
  float timeoutSeconds = kDefaultTimeoutSeconds;
  // The largest body taken; a larger one ends the request as DataProcessingError.
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

  // Starts the transfer in the current world and returns the wait for its end. A second
  // call starts nothing and waits for the same end.
  WaitUntil Send();
  // Ends a transfer in flight as ConnectionError ("aborted").
  void Abort();

  const std::string& url() const { return url_; }
  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  // The HTTP status of the answer (200, 404 ...), 0 without one.
  long responseCode() const { return responseCode_; }
  // The body as it arrived (also for a protocol error).
  const std::string& text() const { return body_; }
  std::span<const unsigned char> data() const {
    return {reinterpret_cast<const unsigned char*>(body_.data()), body_.size()};
  }
  // What went wrong, "" on success.
  const std::string& error() const { return error_; }

 private:
  friend struct WebCore;
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  void Fail(Result result, std::string error);
  void Finish(int curlCode);
  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);

  std::string url_;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string body_;
  std::string error_;
  bool sent_ = false;
  bool overLimit_ = false;
  void* easy_ = nullptr;  // CURL*, while in flight
  std::weak_ptr<WebCore> core_;
  char curlError_[256] = {};
};

const char* ToString(WebRequest::Result result);

}  // namespace platform
