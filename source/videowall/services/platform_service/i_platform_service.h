#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// Told about every window and window store the program makes, so that the platform can follow them.
class IPlatformService : public Service {
  Q_OBJECT

public:
  using Service::Service;

public slots:
  virtual void onWindowStoreCreated(QObject* windowStore);
  virtual void onWindowCreated(QObject* window);
};

}  // namespace desktop::videowall
