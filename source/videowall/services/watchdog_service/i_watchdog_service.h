#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// Ends the process when the main thread stops processing events.
class IWatchdogService : public Service {
  Q_OBJECT

public:
  using Service::Service;
};

}  // namespace desktop::videowall
