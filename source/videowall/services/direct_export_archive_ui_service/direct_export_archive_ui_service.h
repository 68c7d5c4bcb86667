#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// The download manager of direct archive exports.
class DirectExportArchiveUIService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  virtual void openWindow() = 0;
  virtual void closeWindow() = 0;
  virtual void cancelDirectExports() = 0;
  virtual bool hasRunningExports() const = 0;

Q_SIGNALS:
  // A new value of hasRunningExports() is stored.
  void updateExportStatus();
};

}  // namespace desktop::videowall
