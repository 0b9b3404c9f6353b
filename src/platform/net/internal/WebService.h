// The world's web transfers: one libcurl multi handle on a network thread of the world's
// own, which does all the network work (name look-ups, connecting, TLS, reading) and sleeps
// in curl_multi_poll when there is none. At frame step 1 the service takes the requests that
// ended since the last frame (never waiting), so that the routines waiting on them see them
// finished in step 5 of the same frame. Made on the first Send; the thread ends with the
// world.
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
