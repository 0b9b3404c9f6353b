// The world's web transfers, advanced once a frame.
#include "platform/net/internal/WebService.h"

#include "platform/net/internal/WebCore.h"

namespace platform {

WebService::WebService(World& /*world*/) : core_(MakeWebCore()) {}
WebService::~WebService() = default;
void WebService::PollInput() {
  PollWebCore(*core_);
}
int WebService::active() const {
  return ActiveRequests(*core_);
}

}  // namespace platform
