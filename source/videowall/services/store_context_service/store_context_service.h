#pragma once

#include "videowall/services/service.h"

#include <memory>

namespace desktop::videowall {

class StoreContext;

// The one store context of everything outside the main windows: the video-widget window, the
// alarm-event and doorbell-call windows and the live stores kept for the desktop application.
class StoreContextService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // A share of the global context; the same context on every call.
  virtual std::shared_ptr<StoreContext> getStoreContext() const = 0;
};

}  // namespace desktop::videowall
