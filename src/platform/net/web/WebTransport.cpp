// The browser's transport for web requests: the page's Fetch, asynchronous on the main thread. The
// frame polls the transfers that ended once a frame (as on the desktop) and never waits on one. The
// browser checks certificates itself; a host that does not allow this page's origin (no
// CORS) is, to the page, a host that did not answer: a connection error.
#include <emscripten.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "platform/core/Text.h"
#include "platform/net/WebRequest.h"
#include "platform/net/internal/WebCore.h"

namespace platform {

// clang-format off
EM_JS(void, morvak_fetch_start, (double id, const char* url, double timeoutMs, double maxBytes), {
  const fetches = Module.morvakFetches || (Module.morvakFetches = new Map());
  const controller = new AbortController();
  const entry = { done: false, status: 0, body: null, kind: 0, error: "", controller };
  fetches.set(id, entry);
  let timedOut = false;
  const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
  const end = (kind, error) => {
    clearTimeout(timer);
    entry.kind = kind;
    entry.error = error;
    entry.done = true;
  };
  fetch(UTF8ToString(url), { signal: controller.signal, redirect: "follow", credentials: "omit" })
    .then(async (response) => {
      entry.status = response.status;
      const reader = response.body ? response.body.getReader() : null;
      const parts = [];
      let size = 0;
      while (reader) {
        // Read chunk by chunk, so that the size limit acts during the download. A read that
        // rejects, as when the timer aborts it halfway, lands in the catch below.
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        // Checked before the chunk is kept: with a limit of 10, chunks of 6 and 4 pass, while 6
        // and 5 make 11 and end the transfer with kind 2. `entry.body` then stays null.
        if (size > maxBytes) {
          controller.abort();
          end(2, "");
          return;
        }
        parts.push(value);
      }
      const body = new Uint8Array(size);
      let at = 0;
      for (const p of parts) { body.set(p, at); at += p.length; }
      entry.body = body;
      end(0, "");
    })
    .catch((e) => {
      if (entry.done) return;
      if (timedOut) end(3, "");
      else if (e && e.name === "AbortError") end(4, "aborted");
      else end(1, (e && e.message) ? String(e.message) : "failed to fetch");
    });
});

// 0 while in flight; else 1 + what ended it (0 done, 1 network, 2 over the size limit, 3 the
// time limit, 4 aborted).
EM_JS(int, morvak_fetch_state, (double id), {
  const entry = Module.morvakFetches && Module.morvakFetches.get(id);
  if (!entry) return 5;
  return entry.done ? 1 + entry.kind : 0;
});
// Needs an entry under `id`, as do the size, copy and error calls: unlike morvak_fetch_state, they
// do not check for one.
EM_JS(int, morvak_fetch_status, (double id), {
  return Module.morvakFetches.get(id).status;
});
EM_JS(int, morvak_fetch_size, (double id), {
  const body = Module.morvakFetches.get(id).body;
  return body ? body.length : 0;
});
// `out` must have room for morvak_fetch_size bytes; no terminating zero is written.
EM_JS(void, morvak_fetch_copy, (double id, char* out), {
  const body = Module.morvakFetches.get(id).body;
  if (body) HEAPU8.set(body, out);
});
// The text is copied to the C++ heap with its terminating zero, and the caller must free() it.
EM_JS(char*, morvak_fetch_error, (double id), {
  const text = Module.morvakFetches.get(id).error || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// With `abort` set, a fetch still in flight is marked done before it is aborted, so the catch
// handler sees `done` and leaves the entry alone.
EM_JS(void, morvak_fetch_forget, (double id, int abort), {
  const fetches = Module.morvakFetches;
  const entry = fetches && fetches.get(id);
  if (!entry) return;
  if (abort && !entry.done) { entry.done = true; entry.controller.abort(); }
  fetches.delete(id);
});
// clang-format on

struct WebRequest::Ended {
  std::uint64_t transfer = 0;
  // For example, a time-out has kind 3, which morvak_fetch_state returns as 4 and Poll stores here
  // as 3.
  int state = 0;  // as morvak_fetch_state, less one
  long responseCode = 0;
  std::string body;
  std::string detail;
};

struct WebCore {
  // Held weakly: a transfer does not keep its request alive, and its entry stays until it ends or
  // is cancelled.
  std::unordered_map<std::uint64_t, std::weak_ptr<WebRequest>> active;
  // Incremented before use, so the first id is 1 and 0 can mean "no transfer".
  std::uint64_t lastId = 0;

  ~WebCore() {
    for (auto& [id, weak] : active) {
      // Done even when the request itself is gone, or its fetch would run on.
      morvak_fetch_forget(static_cast<double>(id), 1);
      if (auto req = weak.lock()) {
        req->transfer_ = 0;
        req->Fail(WebRequest::Result::ConnectionError, "aborted: the world closed");
      }
    }
  }

  std::uint64_t Start(const std::string& url, double timeoutMs, std::size_t maxBytes,
                      const std::shared_ptr<WebRequest>& req) {
    const std::uint64_t id = ++lastId;
    active[id] = req;
    morvak_fetch_start(static_cast<double>(id), url.c_str(), timeoutMs,
                       static_cast<double>(maxBytes));
    return id;
  }
  void Cancel(std::uint64_t id) {
    // An id that has ended or was cancelled before is no longer in the map, so a repeated cancel
    // does nothing.
    if (!active.erase(id)) return;
    morvak_fetch_forget(static_cast<double>(id), 1);
  }
  void Poll() {
    // The ids are gathered first because the loop below erases from `active`, which would
    // invalidate the iterator of a loop over the map.
    std::vector<std::uint64_t> ended;
    for (const auto& [id, weak] : active)
      if (morvak_fetch_state(static_cast<double>(id)) != 0) ended.push_back(id);
    for (std::uint64_t id : ended) {
      const auto it = active.find(id);
      if (it == active.end()) continue;
      // The strong reference keeps the request alive until Finish returns.
      std::shared_ptr<WebRequest> req = it->second.lock();
      active.erase(it);
      const double jsId = static_cast<double>(id);
      WebRequest::Ended e;
      e.transfer = id;
      e.state = morvak_fetch_state(jsId) - 1;
      if (e.state <= 4) {
        e.responseCode = morvak_fetch_status(jsId);
        // Sized before the copy, which writes straight into the string's buffer.
        e.body.resize(static_cast<std::size_t>(morvak_fetch_size(jsId)));
        if (!e.body.empty()) morvak_fetch_copy(jsId, e.body.data());
        char* detail = morvak_fetch_error(jsId);
        e.detail = detail;
        std::free(detail);
      }
      // Drops the page's copy of the body, also when no request is left to receive it. Nothing
      // needs aborting, as the fetch has ended.
      morvak_fetch_forget(jsId, 0);
      if (req) {
        req->transfer_ = 0;
        req->Finish(e);
      }
    }
  }
};

// The browser trusts what it trusts: a page cannot name certificates of its own.
void WebRequest::SetTrustedCertificates(const std::string&) {}

// The error text is left untouched: ids start at 1, so this never returns 0, and a fetch that
// fails is reported later through Finish.
std::uint64_t WebRequest::StartTransfer(WebCore& core, long timeoutMs, std::string&) {
  return core.Start(url_, static_cast<double>(timeoutMs), maxResponseBytes, shared_from_this());
}

void WebRequest::Finish(Ended& ended) {
  // Set for every outcome: a time-out while the body is being read still carries the status that
  // came with the headers.
  responseCode_ = ended.responseCode;
  body_ = std::move(ended.body);
  const std::string where = Quoted(url_) + ": ";
  switch (ended.state) {
    case 0:
      // Fetch counts any HTTP answer as a success, so a 404 arrives here as state 0. Its body
      // stays readable after the failure.
      if (responseCode_ >= 400) {
        Fail(Result::ProtocolError, where + "HTTP " + std::to_string(responseCode_));
        return;
      }
      result_ = Result::Success;
      return;
    case 2:
      body_.clear();
      Fail(Result::DataProcessingError,
           where + "the answer is larger than " + std::to_string(maxResponseBytes) + " bytes");
      return;
    case 3:
      Fail(Result::ConnectionError, where + "no answer within the time limit");
      return;
    case 4:
      Fail(Result::ConnectionError, where + "aborted");
      return;
    default:
      // Fetch tells a page no more than this: refused, unreachable, or the host does not
      // allow this page's origin.
      Fail(Result::ConnectionError,
           where + "could not connect (" + (ended.detail.empty() ? "failed" : ended.detail) +
               "; the host refused, is unreachable, or does not allow this page's origin)");
      return;
  }
}

std::shared_ptr<WebCore> MakeWebCore() {
  return std::make_shared<WebCore>();
}
void PollWebCore(WebCore& core) {
  core.Poll();
}
// Also counts transfers that have ended but that Poll has not yet collected.
int ActiveRequests(const WebCore& core) {
  return static_cast<int>(core.active.size());
}
void CancelTransfer(WebCore& core, std::uint64_t transfer) {
  core.Cancel(transfer);
}

}  // namespace platform
