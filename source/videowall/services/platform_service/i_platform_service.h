#pragma once

#include "videowall/services/service.h"

namespace desktop::videowall {

// Keeps the program's presence on the desktop in step with its window stores and windows, and turns
// the system's termination signals into an orderly quit.
class IPlatformService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Shows the file selected in the desktop's file manager; a platform without one shows nothing.
  virtual void revealFile(const QString& absoluteFilePath);

public slots:
  virtual void onWindowStoreCreated(QObject* windowStore);
  virtual void onWindowCreated(QObject* window);
};

}  // namespace desktop::videowall
