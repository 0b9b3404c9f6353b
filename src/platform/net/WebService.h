// The world's web transfers: one libcurl multi handle, advanced without blocking at frame
// step 1, so that the routines waiting on requests see them finished in step 5 of the same
// frame. Made on the first Send.
#pragma once

#include <memory>

#include "platform/core/World.h"

namespace platform {

struct WebCore;

class WebService : public Service {
 public:
  explicit WebService(World& world);
  ~WebService() override;

  void PollInput() override;
  // Requests in flight.
  int active() const;
  std::shared_ptr<WebCore> core() const { return core_; }

 private:
  std::shared_ptr<WebCore> core_;
};

}  // namespace platform
