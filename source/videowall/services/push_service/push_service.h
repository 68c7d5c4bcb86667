#pragma once

#include "i_push_service.h"

namespace desktop::videowall {

// The hub itself: its signals are all it has, so it has no meta-object of its own and the
// container files it under the interface.
class PushService : public IPushService {
public:
  using IPushService::IPushService;
};

}  // namespace desktop::videowall
