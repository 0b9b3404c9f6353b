// A web GET that a routine waits for without holding up the frame:
//
//   Routine GetLink(std::string url) {
//     auto req = WebRequest::Get(url);
//     co_await req->Send();
//     if (req->result() == WebRequest::Result::Success) Debug::Log(req->text());
//   }
//
// The transfer runs in libcurl's multi interface on the world's network thread (see
// internal/WebService.h): connecting, TLS set-up (the trust store is loaded once and kept, sessions
// and connections are reused) and reading all happen there, and the frame only picks up the
// requests that ended (frame step 1). A frame never waits on the network. Only http and https
// addresses are fetched, TLS certificates are always verified, and every request has a time
// limit and a size limit. Dropping the last reference (the routine ended or was abandoned)
// aborts the transfer.
#pragma once

#include <cstddef>
#include <cstdint>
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

  // Seconds of real time from Send to the end of the answer; over it the request ends as
  // ConnectionError. Set before Send. There is always a limit: a value that is not above 0
  // (0 would mean none to libcurl) ends the request at Send as ConnectionError, and a value
  // over kMaxTimeoutSeconds counts as that.
  float timeoutSeconds = kDefaultTimeoutSeconds;
  static constexpr float kMaxTimeoutSeconds = 24 * 3600;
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
  // Moves the body out (text() is empty afterwards), so that a large answer need not be
  // copied.
  std::string TakeText() { return std::move(body_); }

  // The certificates https answers must chain to, as a PEM file, in place of the system's
  // trust store; "" returns to the system's. For tests and benchmarks against a local server
  // with a certificate of its own: the game never sets it. Applies to requests sent later.
  static void SetTrustedCertificates(const std::string& pemFile);

 private:
  friend struct WebCore;
  struct Ended;  // what the network thread hands back
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  void Fail(Result result, std::string error);
  // The transport's (WebTransport.cpp): hands the checked request to `core` with its time
  // limit, in milliseconds; the transfer's number, or 0 with `why` when it could not be set up.
  std::uint64_t StartTransfer(WebCore& core, long timeoutMs, std::string& why);
  // The transport's: the result, the status and the body from how the transfer ended.
  void Finish(Ended& ended);

  std::string url_;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string body_;
  std::string error_;
  bool sent_ = false;
  std::uint64_t transfer_ = 0;  // the transfer's number while in flight, else 0
  std::weak_ptr<WebCore> core_;
};

const char* ToString(WebRequest::Result result);

}  // namespace platform
