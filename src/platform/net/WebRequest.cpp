// Web requests over libcurl's multi interface.
#include "platform/net/WebRequest.h"

#include <curl/curl.h>  // the transfers

#include <cctype>
#include <mutex>
#include <unordered_map>

#include "platform/core/World.h"
#include "platform/net/WebCore.h"
#include "platform/net/WebService.h"

namespace platform {

// The multi handle and the requests in it. Requests hold it weakly, so a request that
// outlives its world finds it gone and has nothing to detach from.
struct WebCore {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, WebRequest*> active;

  WebCore() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
  }
  ~WebCore() {
    for (auto& [easy, req] : active) {
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      req->easy_ = nullptr;
      req->Fail(WebRequest::Result::ConnectionError, "aborted: the world closed");
    }
    if (multi) curl_multi_cleanup(multi);
  }
  void Detach(WebRequest& req) {
    CURL* easy = static_cast<CURL*>(req.easy_);
    if (!easy) return;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    active.erase(easy);
    req.easy_ = nullptr;
  }
  void Poll() {
    if (active.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);  // non-blocking: does what the sockets allow now
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      WebRequest* req = it->second;
      req->Finish(msg->data.result);
      Detach(*req);
    }
  }
};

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
  if (auto core = core_.lock()) core->Detach(*this);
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
         "\"" + url_ + "\": only http:// and https:// addresses are fetched");
    return wait;
  }
  World* world = World::Current();
  if (!world) {
    Fail(Result::ConnectionError, "\"" + url_ + "\": no world to run the request");
    return wait;
  }
  std::shared_ptr<WebCore> core = world->GetService<WebService>().core();
  CURL* easy = curl_easy_init();
  if (!core->multi || !easy) {
    if (easy) curl_easy_cleanup(easy);
    Fail(Result::ConnectionError, "\"" + url_ + "\": the transfer could not be set up");
    return wait;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
  // Certificates and host names are checked; these are libcurl's defaults, set here so
  // that no later edit turns them off by accident.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // time limits without SIGALRM
  const long timeoutMs =
      timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds * 1000.0f + 0.5f) : 0;
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError_);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Morvak/" MORVAK_VERSION);
  if (curl_multi_add_handle(core->multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    Fail(Result::ConnectionError, "\"" + url_ + "\": the transfer could not be started");
    return wait;
  }
  easy_ = easy;
  core_ = core;
  core->active[easy] = this;
  return wait;
}

void WebRequest::Abort() {
  if (isDone()) return;
  if (auto core = core_.lock()) core->Detach(*this);
  Fail(Result::ConnectionError, "aborted");
}

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
  auto* req = static_cast<WebRequest*>(self);
  const std::size_t n = size * count;
  if (req->body_.size() + n > req->maxResponseBytes) {
    req->overLimit_ = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  req->body_.append(data, n);
  return n;
}

void WebRequest::Finish(int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  if (CURL* easy = static_cast<CURL*>(easy_))
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  const std::string where = "\"" + url_ + "\": ";
  if (overLimit_ || code == CURLE_FILESIZE_EXCEEDED) {
    Fail(Result::DataProcessingError,
         where + "the answer is larger than " + std::to_string(maxResponseBytes) + " bytes");
    return;
  }
  if (code == CURLE_OK) {
    if (responseCode_ >= 400) {
      Fail(Result::ProtocolError, where + "HTTP " + std::to_string(responseCode_));
      return;
    }
    result_ = Result::Success;
    return;
  }
  const std::string detail =
      curlError_[0] ? std::string(curlError_) : std::string(curl_easy_strerror(code));
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      Fail(Result::ConnectionError, where + "no answer within the time limit (" + detail + ")");
      break;
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_WRITE_ERROR:
      Fail(Result::DataProcessingError, where + detail);
      break;
    default:
      Fail(Result::ConnectionError, where + detail);
      break;
  }
}

std::shared_ptr<WebCore> MakeWebCore() {
  return std::make_shared<WebCore>();
}
void PollWebCore(WebCore& core) {
  core.Poll();
}
int ActiveRequests(const WebCore& core) {
  return static_cast<int>(core.active.size());
}

}  // namespace platform
