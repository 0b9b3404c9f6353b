// The desktop's transport for web requests: libcurl's multi interface on a network thread.
#include <curl/curl.h>  // the transfers

#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Text.h"
#include "platform/net/WebRequest.h"
#include "platform/net/internal/WebCore.h"

namespace platform {

// What the network thread hands back for a request that ended.
struct WebRequest::Ended {
  std::uint64_t transfer = 0;
  int curlCode = 0;
  long responseCode = 0;
  bool overLimit = false;
  std::string body;
  std::string detail;  // libcurl's error text, "" without one
};

namespace {

// One transfer on the network thread: the easy handle and what it has received. Only that
// thread touches it once it has been handed over.
struct Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  std::size_t maxBytes = 0;
  bool overLimit = false;
  std::string body;
  char error[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }
  static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
      t->overLimit = true;
      return 0;  // libcurl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
  }
};

std::mutex g_trustMutex;
std::string g_trustFile;

}  // namespace

// The multi handle on its network thread, and the requests in flight. Requests hold it
// weakly, so a request that outlives its world finds it gone and has nothing to detach from.
struct WebCore {
  // Main thread only.
  std::unordered_map<std::uint64_t, std::weak_ptr<WebRequest>> active;
  std::uint64_t lastId = 0;

  // Shared with the network thread, under `mutex`.
  std::mutex mutex;
  std::vector<std::unique_ptr<Transfer>> toStart;
  std::vector<std::uint64_t> toCancel;
  std::vector<WebRequest::Ended> ended;
  bool stopping = false;

  CURLM* multi = nullptr;
  // TLS sessions and name look-ups shared by every transfer (connections are kept by the
  // multi handle itself). Used by the network thread only, so it needs no locks.
  CURLSH* share = nullptr;
  std::thread thread;

  WebCore() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
    share = curl_share_init();
    if (share) {
      curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
      curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    if (multi) thread = std::thread([this] { Run(); });
  }
  ~WebCore() {
    for (auto& [id, weak] : active)
      if (auto req = weak.lock()) {
        req->transfer_ = 0;
        req->Fail(WebRequest::Result::ConnectionError, "aborted: the world closed");
      }
    if (thread.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      curl_multi_wakeup(multi);
      thread.join();
    }
    toStart.clear();
    if (multi) curl_multi_cleanup(multi);
    if (share) curl_share_cleanup(share);
  }

  // Main thread: hands a set-up transfer to the network thread.
  std::uint64_t Start(std::unique_ptr<Transfer> transfer, const std::shared_ptr<WebRequest>& req) {
    const std::uint64_t id = ++lastId;
    transfer->id = id;
    active[id] = req;
    {
      std::lock_guard<std::mutex> lock(mutex);
      toStart.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi);
    return id;
  }
  // Main thread: ends a transfer in flight; its end is never reported.
  void Cancel(std::uint64_t id) {
    if (!active.erase(id)) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      toCancel.push_back(id);
    }
    curl_multi_wakeup(multi);
  }
  // Main thread, once a frame: finishes the requests that ended. Never waits on the network
  // thread beyond taking the list from it.
  void Poll() {
    std::vector<WebRequest::Ended> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      done.swap(ended);
    }
    for (WebRequest::Ended& e : done) {
      const auto it = active.find(e.transfer);
      if (it == active.end()) continue;  // cancelled meanwhile
      std::shared_ptr<WebRequest> req = it->second.lock();
      active.erase(it);
      if (req) {
        req->transfer_ = 0;
        req->Finish(e);
      }
    }
  }

 private:
  // The network thread.
  void Run() {
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> starting;
      std::vector<std::uint64_t> cancelling;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) break;
        starting.swap(toStart);
        cancelling.swap(toCancel);
      }
      for (auto& t : starting) {
        if (share) curl_easy_setopt(t->easy, CURLOPT_SHARE, share);
        if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          Report(*t, CURLE_FAILED_INIT);
          continue;
        }
        CURL* easy = t->easy;
        running[easy] = std::move(t);
      }
      for (std::uint64_t id : cancelling)
        for (auto it = running.begin(); it != running.end(); ++it)
          if (it->second->id == id) {
            curl_multi_remove_handle(multi, it->first);
            running.erase(it);
            break;
          }
      int still = 0;
      curl_multi_perform(multi, &still);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = running.find(msg->easy_handle);
        if (it == running.end()) continue;
        const CURLcode code = msg->data.result;  // read before the handle goes
        curl_multi_remove_handle(multi, it->first);
        Report(*it->second, code);
        running.erase(it);
      }
      // Sleeps until a socket is ready, libcurl's own timer is due, or the main thread wakes
      // it with new work; the bound is a safety net only.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, t] : running)
      curl_multi_remove_handle(multi, easy);
  }

  void Report(Transfer& t, CURLcode code) {
    WebRequest::Ended e;
    e.transfer = t.id;
    e.curlCode = code;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &e.responseCode);
    e.overLimit = t.overLimit;
    e.body = std::move(t.body);
    e.detail = t.error[0] ? std::string(t.error) : std::string();
    std::lock_guard<std::mutex> lock(mutex);
    ended.push_back(std::move(e));
  }
};

void WebRequest::SetTrustedCertificates(const std::string& pemFile) {
  std::lock_guard<std::mutex> lock(g_trustMutex);
  g_trustFile = pemFile;
}

std::uint64_t WebRequest::StartTransfer(WebCore& core, long timeoutMs, std::string& why) {
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = curl_easy_init();
  transfer->maxBytes = maxResponseBytes;
  CURL* easy = transfer->easy;
  if (!core.multi || !core.thread.joinable() || !easy) {
    why = "the transfer could not be set up";
    return 0;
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
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Morvak/" MORVAK_VERSION);
#if LIBCURL_VERSION_NUM >= 0x075700
  // The parsed trust store is kept by the multi handle for a day: loaded once, not per
  // connection.
  curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 86400L);
#endif
  {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    if (!g_trustFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, g_trustFile.c_str());
  }
  return core.Start(std::move(transfer), shared_from_this());
}

void WebRequest::Finish(Ended& ended) {
  const auto code = static_cast<CURLcode>(ended.curlCode);
  responseCode_ = ended.responseCode;
  body_ = std::move(ended.body);
  const std::string where = Quoted(url_) + ": ";
  if (ended.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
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
  const std::string detail = !ended.detail.empty() ? ended.detail : curl_easy_strerror(code);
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
void CancelTransfer(WebCore& core, std::uint64_t transfer) {
  core.Cancel(transfer);
}

}  // namespace platform
