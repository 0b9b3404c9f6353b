// The world's web transfers, advanced once a frame.
#include "platform/net/WebService.h"

#include "platform/net/WebCore.h"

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
