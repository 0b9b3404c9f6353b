// Inside the net module: the transport behind WebService and the requests (defined in
// WebTransport.cpp: libcurl's multi handle on the desktop, the page's Fetch in the browser).
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

struct WebCore;
std::shared_ptr<WebCore> MakeWebCore();
// Advances every transfer as far as its sockets allow now, without waiting, and finishes
// the ones that ended.
void PollWebCore(WebCore& core);
int ActiveRequests(const WebCore& core);
// Ends a transfer in flight; its end is never reported.
void CancelTransfer(WebCore& core, std::uint64_t transfer);

}  // namespace platform
