// Web requests, whatever carries them: the checks before a transfer starts, its time limit,
// aborting and the names of the results. The transport (WebTransport.cpp: libcurl on the
// desktop, the page's Fetch in the browser) starts, cancels and finishes the transfers.
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Text.h"
#include "platform/core/World.h"
#include "platform/net/internal/WebCore.h"
#include "platform/net/internal/WebService.h"

namespace platform {
namespace {

bool HasWebScheme(const std::string& url) {
  auto starts = [&](const char* scheme) {
    const std::string s(scheme);
    if (url.size() <= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace

const char* ToString(WebRequest::Result result) {
  switch (result) {
    case WebRequest::Result::InProgress:
      return "InProgress";
    case WebRequest::Result::Success:
      return "Success";
    case WebRequest::Result::ConnectionError:
      return "ConnectionError";
    case WebRequest::Result::ProtocolError:
      return "ProtocolError";
    case WebRequest::Result::DataProcessingError:
      return "DataProcessingError";
  }
  return "InProgress";
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  return std::shared_ptr<WebRequest>(new WebRequest(url));
}

WebRequest::~WebRequest() {
  if (transfer_)
    if (auto core = core_.lock()) CancelTransfer(*core, transfer_);
}

void WebRequest::Fail(Result result, std::string error) {
  result_ = result;
  error_ = std::move(error);
}

WaitUntil WebRequest::Send() {
  std::weak_ptr<WebRequest> weak = weak_from_this();
  WaitUntil wait{[weak] {
    auto self = weak.lock();
    return !self || self->isDone();
  }};
  if (sent_) return wait;
  sent_ = true;
  if (!HasWebScheme(url_)) {
    Fail(Result::ConnectionError,
         Quoted(url_) + ": only http:// and https:// addresses are fetched");
    return wait;
  }
  if (!(timeoutSeconds > 0)) {  // also NaN
    Fail(Result::ConnectionError, Quoted(url_) + ": a time limit of " +
                                      FormatFloat(timeoutSeconds) +
                                      " seconds is not one (it must be above 0)");
    return wait;
  }
  World* world = World::Current();
  if (!world) {
    Fail(Result::ConnectionError, Quoted(url_) + ": no world to run the request");
    return wait;
  }
  std::shared_ptr<WebCore> core = world->GetService<WebService>().core();
  // At least 1 ms: a limit that rounds to 0 would be none at all.
  const double seconds = std::min(static_cast<double>(timeoutSeconds), double{kMaxTimeoutSeconds});
  const long timeoutMs = std::max(1L, std::lround(seconds * 1000.0));
  std::string why;
  const std::uint64_t transfer = StartTransfer(*core, timeoutMs, why);
  if (!transfer) {
    Fail(Result::ConnectionError, Quoted(url_) + ": " + why);
    return wait;
  }
  core_ = core;
  transfer_ = transfer;
  return wait;
}

void WebRequest::Abort() {
  if (isDone()) return;
  if (transfer_)
    if (auto core = core_.lock()) CancelTransfer(*core, transfer_);
  transfer_ = 0;
  Fail(Result::ConnectionError, "aborted");
}

}  // namespace platform
