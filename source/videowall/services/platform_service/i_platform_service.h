#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// Keeps the program's presence on the desktop in step with its window stores and windows, and turns
// the system's termination signals into an orderly quit.
class IPlatformService : public Service {
  Q_OBJECT

public:
  using Service::Service;

public slots:
  virtual void onWindowStoreCreated(QObject* windowStore);
  virtual void onWindowCreated(QObject* window);
};

}  // namespace desktop::videowall
