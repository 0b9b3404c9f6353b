// Inside the net module: the libcurl multi handle behind WebService (defined in
// WebRequest.cpp, where the requests reach into it).
#pragma once

#include <memory>

namespace platform {

struct WebCore;
std::shared_ptr<WebCore> MakeWebCore();
// Advances every transfer as far as its sockets allow now, without waiting, and finishes
// the ones that ended.
void PollWebCore(WebCore& core);
int ActiveRequests(const WebCore& core);

}  // namespace platform
